// Where the controls sit on the 900 x 480 canvas, and what the canvas paints under them.
#include "VelmorVerbAudioProcessorEditor.h"


namespace
{
constexpr juce::uint32 windowBackground = 0xFF0C0F16;
constexpr juce::uint32 captionGrey = 0xFF7F8A9C;
// Margins that layoutPanel keeps inside a panel: 8 px at each side, 6 px at top and bottom, then a
// caption strip of up to 22 px.
constexpr int panelSideInset = 8;
constexpr int panelTopInset = 6;
constexpr int sectionLabelHeight = 22;
} // namespace

VelmorVerbAudioProcessorEditor::PanelLayout VelmorVerbAudioProcessorEditor::layoutPanel (juce::Rectangle<int> panel, int numKnobs)
{
    // Clamped at zero, so a panel smaller than its insets gives empty rectangles rather than
    // negative sizes.
    const auto innerWidth = juce::jmax (0, panel.getWidth() - 2 * panelSideInset);
    const auto innerHeight = juce::jmax (0, panel.getHeight() - 2 * panelTopInset);
    auto inner = juce::Rectangle<int> (panel.getX() + panelSideInset, panel.getY() + panelTopInset, innerWidth, innerHeight);

    PanelLayout layout;
    // The caption takes 22 px, or the whole inner height when that is shorter; the knobs share
    // what remains below it.
    layout.label = inner.removeFromTop (juce::jmin (sectionLabelHeight, inner.getHeight()));

    // The count is held to 1..3, the size of the knob array, so the division never divides by zero
    // and the loop never writes past the array. For the COLOR panel (290 wide), the inner width is
    // 274 and the share is 91, so the knobs get 91, 91 and 92 px. For MIX (200 wide), the inner
    // width is 184 and both knobs get 92.
    numKnobs = juce::jlimit (1, (int) layout.knobs.size(), numKnobs);
    const auto share = inner.getWidth() / numKnobs;
    for (int i = 0; i < numKnobs; ++i)
        layout.knobs[(size_t) i] = i < numKnobs - 1 ? inner.removeFromLeft (share) : inner;

    return layout;
}

VelmorVerbAudioProcessorEditor::Layout VelmorVerbAudioProcessorEditor::computeLayout()
{
    Layout l;
    // The header row uses fixed positions: every button is 30 px high at y 8, left to right in the
    // order of the row.
    l.undo = {262, 8, 54, 30};
    l.redo = {320, 8, 54, 30};
    l.brand = {384, 8, 72, 30};
    l.prev = {466, 8, 28, 30};
    l.presetBox = {498, 8, 146, 30};
    l.next = {648, 8, 28, 30};
    l.presets = {682, 8, 28, 30};
    l.a = {718, 8, 30, 30};
    l.b = {748, 8, 30, 30};
    l.copy = {782, 8, 46, 30};
    l.init = {836, 8, 52, 30};

    // The graph and the meter share the band from y 52 to 324, above the three panels.
    l.graph = {12, 52, 758, 272};
    l.meter = {778, 52, 110, 272};
    l.space = {8, 336, 382, 138};
    l.color = {396, 336, 290, 138};
    l.mix = {692, 336, 200, 138};

    // The SPACE panel is placed by hand with the same insets as layoutPanel (inner area from x 16,
    // width 366). The type label and box take its first 98 px, and the three knobs split the
    // remaining 268 px as 89, 89 and 90.
    l.spaceLabel = {16, 342, 366, 22};
    l.typeLabel = {18, 389, 90, 14};
    l.typeBox = {18, 403, 90, 24};
    l.knobs[0] = {114, 364, 89, 104};
    l.knobs[1] = {203, 364, 89, 104};
    l.knobs[2] = {292, 364, 90, 104};

    // The COLOR knobs fill slots 3 to 5 of the knob array.
    const auto color = layoutPanel (l.color, 3);
    l.colorLabel = color.label;
    for (size_t i = 0; i < 3; ++i)
        l.knobs[3 + i] = color.knobs[i];

    const auto mix = layoutPanel (l.mix, 2);
    l.mixLabel = mix.label;
    // The MIX knobs fill the last two slots, 6 and 7.
    l.knobs[6] = mix.knobs[0];
    l.knobs[7] = mix.knobs[1];
    return l;
}

void VelmorVerbAudioProcessorEditor::layoutCanvas()
{
    const auto l = computeLayout();

    undoButton.setBounds (l.undo);
    redoButton.setBounds (l.redo);
    brandButton.setBounds (l.brand);
    prevButton.setBounds (l.prev);
    presetBox.setBounds (l.presetBox);
    nextButton.setBounds (l.next);
    presetsButton.setBounds (l.presets);
    aButton.setBounds (l.a);
    bButton.setBounds (l.b);
    copyButton.setBounds (l.copy);
    initButton.setBounds (l.init);

    // paintCanvas draws the panels from these stored rectangles, so they must be set before the
    // first paint.
    graphRect = l.graph;
    spaceRect = l.space;
    colorRect = l.color;
    mixRect = l.mix;
    graph->setBounds (graphRect);
    meter->setBounds (l.meter);

    spaceLabel.setBounds (l.spaceLabel);
    colorLabel.setBounds (l.colorLabel);
    mixLabel.setBounds (l.mixLabel);
    typeLabel.setBounds (l.typeLabel);
    typeBox.setBounds (l.typeBox);
    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i]->setBounds (l.knobs[i]);
}

void VelmorVerbAudioProcessorEditor::drawSectionPanel (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour accent)
{
    // A repaint that misses the panel entirely costs nothing here.
    if (!g.clipRegionIntersects (area))
        return;

    g.setColour (juce::Colour (panelColour));

    // A repaint inside the panel, clear of its rounded corners and its accent (a knob turning):
    // every pixel there is the panel's colour, without building the whole outline.
    if (area.reduced (6).contains (g.getClipBounds()))
    {
        g.fillAll();
        return;
    }

    // The full panel is a rounded body with a 6 px radius, then a 3 px accent strip along its top
    // edge with a tighter radius.
    g.fillRoundedRectangle (area.toFloat(), 6.0f);
    g.setColour (accent);
    g.fillRoundedRectangle (area.toFloat().withHeight (3.0f), 1.5f);
}

void VelmorVerbAudioProcessorEditor::paintCanvas (juce::Graphics& g)
{
    g.fillAll (juce::Colour (windowBackground));

    // The header text spans x 16 to 258: the name from 16 to 206 and the version from 206 to 258.
    // It is drawn only when the repaint touches that area.
    if (g.clipRegionIntersects ({16, 0, 242, 46}))
    {
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (22.0f, juce::Font::bold));
        g.drawText ("VELMOR ZOZI", juce::Rectangle<int> (16, 0, 190, 46), juce::Justification::centredLeft, true);

        g.setColour (juce::Colour (captionGrey));
        g.setFont (juce::Font (13.0f));
        g.drawText ("V" + juce::String (JucePlugin_VersionString), juce::Rectangle<int> (206, 0, 52, 46), juce::Justification::centredLeft, true);
    }

    // Each panel is painted over the background fill and tests its own clip, so a knob repaint
    // redraws only its own panel.
    drawSectionPanel (g, spaceRect, juce::Colour (styleOf (Section::space).colour));
    drawSectionPanel (g, colorRect, juce::Colour (styleOf (Section::color).colour));
    drawSectionPanel (g, mixRect, juce::Colour (styleOf (Section::mix).colour));
}

VelmorVerbAudioProcessorEditor::GridButton::GridButton()
    : juce::Button ("presets")
{
    setTitle ("Presets");
}

void VelmorVerbAudioProcessorEditor::GridButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    // The button face is inset 3 px on every side.
    const auto area = getLocalBounds().toFloat().reduced (3.0f);
    g.setColour (juce::Colour (highlighted ? 0xFF2A3140 : 0xFF222A37));
    g.fillRoundedRectangle (area, 4.0f);

    // A 2 x 2 grid of 4 px squares, 7 px apart, centred on the button.
    const auto left = 3.0f + (float) (getWidth() - 6) / 2.0f - 5.5f;
    // The grid spans 4 + 7 = 11 px, and 5.5 is half of that. For a 28 x 30 button, left = 3 + 11 -
    // 5.5 = 8.5 and top = 3 + 12 - 5.5 = 9.5.
    const auto top = 3.0f + (float) (getHeight() - 6) / 2.0f - 5.5f;
    g.setColour (juce::Colour (0xD9FFFFFF));
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            g.fillRoundedRectangle (left + 7.0f * (float) column, top + 7.0f * (float) row, 4.0f, 4.0f, 1.0f);
}
