/*
 * Paints one tab of the view selector from its own state. The owner sets `selected`; the index and
 * count fix which outer corners are rounded. Fill, edge and text colours follow selection first,
 * then pressed or hovered state. A keyboard-focus ring is drawn over the edge, and the label is
 * centred on top.
 */
#include "VerbGraphViewTab.h"

#include "GraphDrawing.h"

VerbGraph::ViewTab::ViewTab (const juce::String& text, int tabIndex, int tabCount)
    : juce::Button (text)
    , index (tabIndex)
    , count (tabCount)
{
    setTitle (text);
}

void VerbGraph::ViewTab::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    using namespace GraphDrawing;
    // Inset by half a pixel so the 1 px stroke falls on pixel centres; max keeps the size
    // non-negative on a 0 or 1 px button.
    const auto area = juce::Rectangle<float> (0.5f, 0.5f, std::max ((float) getWidth() - 1.0f, 0.0f),
                                              std::max ((float) getHeight() - 1.0f, 0.0f));
    const bool first = index == 0, last = index == count - 1;

    juce::Path outline;
    // Corner flags run top-left, top-right, bottom-left, bottom-right: the first tab rounds its
    // left side, the last its right, and a lone tab (count 1) rounds all four.
    outline.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), 5.0f, 5.0f, first, last, first, last);

    const auto white = juce::Colours::white;
    const auto fill = selected ? juce::Colour (Colours::greyBlue) : white.withAlpha (down ? 0.2f : highlighted ? 0.13f
                                                                                                               : 0.06f);
    const auto edge = selected ? juce::Colour (Colours::greyBlue) : white.withAlpha (highlighted ? 0.45f : 0.3f);
    const auto textColour = selected ? juce::Colour (Colours::window) : highlighted ? white
                                                                                    : white.withAlpha (0.85f);

    g.setColour (fill);
    g.fillPath (outline);
    g.setColour (edge);
    g.strokePath (outline, juce::PathStrokeType (1.0f));

    // Wider than the 1 px edge, so it covers it completely.
    if (hasKeyboardFocus (false))
    {
        g.setColour (juce::Colour (Colours::focus));
        g.strokePath (outline, juce::PathStrokeType (2.0f));
    }

    g.setColour (textColour);
    g.setFont (font (GraphLayout::tabFontHeight, true));
    g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, true);
}
