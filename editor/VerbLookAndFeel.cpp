/*
 * Draws the editor's knobs, labels and toggles by passing them to an owned VelmorKnobLookAndFeel,
 * and lays out popup menus and tooltips itself. When the options name no parent, a menu is
 * parented to the editor or to its scaled canvas. Combo-box menu items are capped in width.
 * Tooltips are wrapped by TextWrap in a bold 13-unit font, then narrowed by bisection until the
 * lines are as even as their count allows. getTooltipBounds and drawTooltip both call tooltipLines
 * on the same text, so the box that is sized and the lines that are drawn agree.
 */
#include "VerbLookAndFeel.h"

#include "InterfaceTypeface.h"
#include "TextWrap.h"
#include "VelmorScaledEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
constexpr float tooltipFontHeight = 13.0f;
constexpr int tooltipPaddingX = 14; // both sides together
// Added once to the total text height; drawTooltip centres the lines vertically, so half of it
// falls above the text and half below.
constexpr int tooltipPaddingY = 6;

juce::Font tooltipFont()
{
    return juce::Font (tooltipFontHeight, juce::Font::bold);
}

// Breaks text into lines no wider than width, measured in the tooltip font; TextWrap decides where
// a break may fall.
juce::StringArray wrapTooltip (const juce::String& text, float width)
{
    const auto font = tooltipFont();
    return TextWrap::wrap (text, width, [&font] (const juce::String& piece)
                           { return font.getStringWidthFloat (piece); });
}

// Measures each line without trailing whitespace, the same trimming drawTooltip applies before
// drawing; no lines gives 0.
float widestLine (const juce::StringArray& lines)
{
    const auto font = tooltipFont();
    float widest = 0.0f;
    for (const auto& line : lines)
        widest = juce::jmax (widest, font.getStringWidthFloat (line.trimEnd()));
    return widest;
}
} // namespace

VerbLookAndFeel::VerbLookAndFeel()
{
    // Copies each of the knob look's own colours here, so asking this look-and-feel for those ids
    // gives the values knobLook uses.
    for (auto id : VelmorKnobLookAndFeel::ownColourIds())
        setColour (id, knobLook.findColour (id));

    velmor::useInterfaceTypeface (*this);
}

void VerbLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    knobLook.drawRotarySlider (g, x, y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle, slider);
}

void VerbLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    knobLook.drawLabel (g, label);
}

void VerbLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    knobLook.drawToggleButton (g, button, highlighted, down);
}

juce::Component* VerbLookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    if (auto* parent = options.getParentComponent())
        return parent;

    juce::Component* below = nullptr; // the editor's child on the way up from the target
    // Walks up from the target, keeping in below the component just left. At the first
    // AudioProcessorEditor, the menu goes on that child if it is the scaled canvas, so it inherits
    // the canvas's scaling, and otherwise on the editor itself. A target that is the editor leaves
    // below null and gets the editor; no target or no editor above it gives nullptr.
    for (auto* c = options.getTargetComponent(); c != nullptr; below = c, c = c->getParentComponent())
        if (dynamic_cast<juce::AudioProcessorEditor*> (c) != nullptr)
            return dynamic_cast<VelmorScaledEditor::Canvas*> (below) != nullptr ? below : c;

    return nullptr;
}

void VerbLookAndFeel::getIdealPopupMenuItemSizeWithOptions (const juce::String& text, bool isSeparator,
                                                            int standardMenuItemHeight, int& idealWidth,
                                                            int& idealHeight, const juce::PopupMenu::Options& options)
{
    LookAndFeel_V4::getIdealPopupMenuItemSizeWithOptions (text, isSeparator, standardMenuItemHeight, idealWidth,
                                                          idealHeight, options);

    // The cap is the larger of the box's width and maximumComboMenuItemWidth, and it only ever
    // lowers the framework's width: a 120-wide box with a 260-wide item gets 200, a 250-wide box
    // gets 250, a 150-wide item stays 150.
    if (auto* box = dynamic_cast<juce::ComboBox*> (options.getTargetComponent()))
        idealWidth = juce::jmin (idealWidth, juce::jmax (box->getWidth(), maximumComboMenuItemWidth));
}

juce::StringArray VerbLookAndFeel::tooltipLines (const juce::String& text)
{
    auto lines = wrapTooltip (text, maximumTooltipWidth);
    // Empty text or a single line has nothing to balance.
    if (lines.size() < 2)
        return lines;

    // Balanced lines: the narrowest width that needs no more lines than the widest allowed.
    auto narrow = 0.0f;
    auto wide = widestLine (lines);
    // Bisects between 0 and the widest wrapped line: a width that needs no more lines becomes the
    // upper bound, otherwise the lower. It stops after ten halvings or once the bounds are within
    // a unit, so a widest line of 400 is tried first at 200 and ends within about 0.4.
    for (int step = 0; step < 10 && wide - narrow > 1.0f; ++step)
    {
        const auto middle = (narrow + wide) / 2.0f;
        if (wrapTooltip (text, middle).size() <= lines.size())
            wide = middle;
        else
            narrow = middle;
    }
    // Rewraps at the upper bound, the narrowest width the search kept.
    return wrapTooltip (text, wide);
}

juce::Rectangle<int> VerbLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                        juce::Rectangle<int> parentArea)
{
    const auto lines = tooltipLines (tipText);
    // Widest line rounded up plus both side paddings, and one font height per line plus the
    // vertical padding: two lines with the widest at 180.3 give w = 181 + 14 = 195.
    const auto w = (int) std::ceil (widestLine (lines)) + tooltipPaddingX;
    const auto h = (int) std::ceil ((float) lines.size() * tooltipFont().getHeight()) + tooltipPaddingY;

    // Left of the area's centre the tip starts 24 right of the pointer, right of it w + 12 to the
    // left; above the centre it starts 6 below, below it h + 6 above; constrainedWithin then pulls
    // it inside parentArea.
    return juce::Rectangle<int> (screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24,
                                 screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6, w, h)
        .constrainedWithin (parentArea);
}

void VerbLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const juce::Rectangle<float> bounds ((float) width, (float) height);
    constexpr float cornerSize = 5.0f;

    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds, cornerSize);
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    // Inset by half a unit, so the 1-unit stroke lies inside the filled shape.
    g.drawRoundedRectangle (bounds.reduced (0.5f), cornerSize, 1.0f);

    const auto lines = tooltipLines (text);
    const auto font = tooltipFont();
    const auto lineHeight = font.getHeight();
    // Starts where the block of lines sits centred vertically in the window.
    auto y = ((float) height - lineHeight * (float) lines.size()) / 2.0f;

    g.setColour (findColour (juce::TooltipWindow::textColourId));
    g.setFont (font);
    for (const auto& line : lines)
    {
        g.drawText (line.trimEnd(), juce::Rectangle<float> (0.0f, y, (float) width, lineHeight), juce::Justification::centred, false);
        y += lineHeight;
    }
}
