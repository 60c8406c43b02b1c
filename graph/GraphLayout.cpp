/*
 * Turns a component size into the rectangles of the reverb graph, and hands out the tab boxes and
 * the OVERLAP readout rows. frameFor works from the outside in: a 2-pixel margin, a header of up
 * to 34 pixels holding the caption box, the content split into graph and readout, and the graph
 * split again into level labels, marker strip, plot and time axis. Each size in frameFor is
 * clamped with min or max, so a tiny or zero size gives empty rectangles, never negative ones.
 */
#include "GraphLayout.h"

#include <algorithm>

namespace GraphLayout
{
namespace
{
constexpr float margin = 2.0f;
constexpr float headerHeight = 34.0f;
constexpr float contentGap = 2.0f;
constexpr float readoutMin = 170.0f, readoutMax = 210.0f, readoutShare = 0.3f;
constexpr float readoutGap = 6.0f;
constexpr float axisHeight = 16.0f, levelLabelWidth = 38.0f, plotRightMargin = 4.0f;
constexpr float axisGap = 2.0f, markerHeight = 11.0f;
} // namespace

float readoutWidth (float innerWidth)
{
    // Example: an inner width of 400 gives 120, raised to 170; 1000 gives 300, cut to 210; 100
    // gives 170, then cut to the 100 there is.
    return std::min (innerWidth, std::clamp (readoutShare * innerWidth, readoutMin, readoutMax));
}

Frame frameFor (float width, float height)
{
    Frame f;
    const float w = std::max (width - 2 * margin, 0.0f);
    const float h = std::max (height - 2 * margin, 0.0f);
    const float hh = std::min (h, headerHeight);
    f.headerArea = {margin, margin, w, hh};

    // Below 12 pixels of width the caption box keeps its centre where it would be.
    const float labelWidth = std::max (0.0f, std::min (w - 12.0f, 40.0f));
    const float labelX = 8.0f + std::max (0.0f, 12.0f - w) / 2.0f;
    // Centres the tab-high box in the header; with the full 34-pixel header it starts 4 pixels
    // below the header's top.
    f.viewLabelArea = {labelX, margin + (hh - tabHeight) / 2.0f, labelWidth, tabHeight};

    const float gap = std::min (h - hh, contentGap);
    const float y0 = margin + hh + gap;
    const float ch = h - hh - gap;

    const float pw = readoutWidth (w);
    f.readoutArea = {margin + w - pw, y0, pw, ch};
    // A 6-pixel gap between graph and readout, or whatever is left if less. For a 600-pixel
    // component: w = 596, readout 178.8, graph 411.2.
    const float gw = (w - pw) - std::min (w - pw, readoutGap);
    f.graphArea = {margin, y0, gw, ch};

    const float ah = std::min (ch, axisHeight);
    f.timeAxisStrip = {margin, y0 + ch - ah, gw, ah};
    const float lw = std::min (gw, levelLabelWidth);
    const float rm = std::min (gw - lw, plotRightMargin);
    const float r = ch - ah - std::min (ch - ah, axisGap);
    const float mh = std::min (r, markerHeight);
    f.markerStrip = {margin + lw, y0, gw - lw - rm, mh};
    f.plotArea = {margin + lw, y0 + mh, gw - lw - rm, r - mh};
    return f;
}

std::array<juce::Rectangle<int>, 3> tabBounds (const Frame& frame, const std::array<float, 3>& textWidths)
{
    std::array<juce::Rectangle<int>, 3> bounds;
    float x = frame.viewLabelArea.getRight();
    const int y = juce::roundToInt (frame.viewLabelArea.getY());

    for (size_t i = 0; i < bounds.size(); ++i)
    {
        const float width = textWidths[i] + tabTextPadding;
        bounds[i] = {juce::roundToInt (x), y, juce::roundToInt (width), (int) tabHeight};
        // x stays a float and is rounded per tab, so rounding errors do not add up along the row.
        x += width - 1.0f;
    }
    return bounds;
}

float tabTextWidth (const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (juce::Font (tabFontHeight, juce::Font::bold), text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}

PlotColumns plotColumnsFor (juce::Rectangle<float> r)
{
    PlotColumns c;
    const float ah = std::min (r.getHeight(), axisHeight);
    c.axisStrip = {r.getX(), r.getBottom() - ah, r.getWidth(), ah};
    c.plotLeft = r.getX() + std::min (r.getWidth(), levelLabelWidth);
    // Unlike plotLeft, this subtracts the label width unclamped: a 30-pixel area gives -8 - min
    // (-8, 4) = 0, so the width bottoms out at zero.
    c.plotWidth = (r.getWidth() - levelLabelWidth) - std::min (r.getWidth() - levelLabelWidth, plotRightMargin);
    return c;
}

juce::Rectangle<float> readoutColumn (juce::Rectangle<float> r)
{
    return {r.getX() + 10.0f, r.getY() + 8.0f, std::max (r.getWidth() - 20.0f, 0.0f), std::max (r.getHeight() - 16.0f, 0.0f)};
}

juce::Rectangle<float> takeTop (juce::Rectangle<float>& area, float height)
{
    return area.removeFromTop (std::min (area.getHeight(), height));
}

OverlapRows overlapRowsFor (juce::Rectangle<float> r)
{
    auto column = readoutColumn (r);
    OverlapRows rows;
    // The rows and unnamed spacers add up to 210 pixels; once the column runs out, the later rows
    // come back with zero height at its bottom.
    rows.title = takeTop (column, 18.0f);
    rows.number = takeTop (column, 42.0f);
    rows.caption = takeTop (column, 16.0f);
    takeTop (column, 10.0f);
    rows.verdict1 = takeTop (column, 34.0f);
    takeTop (column, 6.0f);
    rows.verdict2 = takeTop (column, 34.0f);
    takeTop (column, 10.0f);
    rows.decay = takeTop (column, 20.0f);
    rows.reverb = takeTop (column, 20.0f);
    return rows;
}
} // namespace GraphLayout
