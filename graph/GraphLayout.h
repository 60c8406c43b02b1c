#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where the parts of the reverb graph go for a given component size: plain arithmetic, so the
// layout can be checked without a window.
namespace GraphLayout
{
constexpr float tabHeight = 26.0f;
constexpr float tabFontHeight = 13.0f;
constexpr float tabTextPadding = 30.0f;

struct Frame
{
    juce::Rectangle<float> headerArea, viewLabelArea, graphArea, readoutArea;
    juce::Rectangle<float> plotArea, markerStrip, timeAxisStrip; // the OVERLAP timeline
};

// Width of the readout column for an inner width: 170 on narrow graphs, 30 % of the width up to
// 210 on wide ones, and never more than there is.
float readoutWidth (float innerWidth);

Frame frameFor (float width, float height);

// The three tabs, left to right from the end of the "VIEW" caption; neighbours share one pixel
// column. `textWidths` are the widths of the tab texts in the tab font.
std::array<juce::Rectangle<int>, 3> tabBounds (const Frame& frame, const std::array<float, 3>& textWidths);

// Width of the glyph bounding box of `text` in the tab font.
float tabTextWidth (const juce::String& text);

// The columns of a measured view's plot inside the graph area: level labels in the 38 pixels on
// the left, a 4-pixel margin on the right, and a 16-pixel axis strip at the bottom.
struct PlotColumns
{
    juce::Rectangle<float> axisStrip;
    float plotLeft = 0.0f, plotWidth = 0.0f;
};

PlotColumns plotColumnsFor (juce::Rectangle<float> graphArea);

// The inside of a readout column: 10 pixels in from the sides, 8 from the top and bottom.
juce::Rectangle<float> readoutColumn (juce::Rectangle<float> readoutArea);

// Takes min(what is left, height) off the top of `area`, as the readout rows are handed out.
juce::Rectangle<float> takeTop (juce::Rectangle<float>& area, float height);

// The OVERLAP readout column, row by row from the top.
struct OverlapRows
{
    juce::Rectangle<float> title, number, caption, verdict1, verdict2, decay, reverb;
};

OverlapRows overlapRowsFor (juce::Rectangle<float> readoutArea);
} // namespace GraphLayout
