/*
 * Draws the graph's shared panel, header, legend, toast and text layouts with free functions that
 * keep no state between calls. Most drawing calls set their own colour and font; drawLevelLabel
 * and drawDashedLine draw with whatever the caller has set. drawHeader lays out the VIEW caption,
 * a separator and a per-view legend filled from the right edge leftwards. drawToast fades a frame
 * and a text box with the ticks it has left, placing the box through toastBox.
 */
#include "GraphDrawing.h"
#include "plugin/ParameterTable.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace GraphDrawing
{
namespace
{
// The five kinds of legend marker; drawSwatch gives each its own shape.
enum class Swatch
{
    bar,
    block,
    ticks,
    dashes,
    note
};

// One legend item; a null caption marks an unused slot and ends the legend there.
struct LegendEntry
{
    const char* caption;
    Swatch swatch;
    juce::uint32 colour;
};

// Entries from the right end leftwards, per view (OVERLAP, SHAPE, TONE); unused slots are empty.
using Legend = std::array<LegendEntry, 4>;
// clang-format off
const std::array<Legend, 3> legends{{
    {{{"REVERB UNDER NEXT NOTE", Swatch::block, Colours::amber},
      {"REVERB",                 Swatch::block, Colours::blue},
      {"IN",                     Swatch::bar,   0xffffffff},
      {"NOTE",                   Swatch::note,  0xffffffff}}},
    {{{specOf (Param::decay).caption, Swatch::dashes, 0xb2ffffff},
      {"TAIL",                   Swatch::block,  Colours::blue},
      {"EARLY",                  Swatch::ticks,  Colours::early},
      {nullptr,                  Swatch::bar,    0}}},
    {{{"RING TIME",              Swatch::block, 0x994fbf6b},
      {"BALANCE",                Swatch::bar,   Colours::green},
      {nullptr,                  Swatch::bar,   0},
      {nullptr,                  Swatch::bar,   0}}},
}};
// clang-format on

constexpr float legendGapToTabs = 14.0f;
constexpr float legendHeight = 18.0f;
constexpr float legendRightMargin = 8.0f;
constexpr float entryPadding = 20.0f; // swatch plus the gap to the caption
constexpr float entryGap = 8.0f;
constexpr float swatchCell = 14.0f;
constexpr float toastCorner = 5.0f;

// Draws in the colour the caller has set, centred vertically on `mid`: a 12 by 2 bar or 12 by 9
// block on the cell's centre, three 1.2-pixel ticks 10 high at 2, 6 and 10 pixels into the cell, a
// 3-on 2-off line across the cell, or a downward triangle 8 wide and 7 tall.
void drawSwatch (juce::Graphics& g, Swatch kind, juce::Rectangle<float> cell, float mid)
{
    const float cx = cell.getCentreX();

    switch (kind)
    {
        case Swatch::bar:
            g.fillRect (juce::Rectangle<float> (12.0f, 2.0f).withCentre ({cx, mid}));
            break;
        case Swatch::block:
            g.fillRect (juce::Rectangle<float> (12.0f, 9.0f).withCentre ({cx, mid}));
            break;
        case Swatch::ticks:
            for (float dx : {2.0f, 6.0f, 10.0f})
                g.fillRect (juce::Rectangle<float> (cell.getX() + dx, mid - 5.0f, 1.2f, 10.0f));
            break;
        case Swatch::dashes:
        {
            const float dashes[] = {3.0f, 2.0f};
            g.drawDashedLine ({cell.getX(), mid, cell.getRight(), mid}, dashes, 2, 1.4f);
            break;
        }
        case Swatch::note:
        {
            juce::Path triangle;
            triangle.addTriangle (cx - 4.0f, mid - 3.0f, cx + 4.0f, mid - 3.0f, cx, mid + 4.0f);
            g.fillPath (triangle);
            break;
        }
    }
}

// Entries are placed from the box's right end: each takes its caption width plus 20, cut to what
// is left, then 8 pixels of gap go. For a 300-pixel box and a 40-pixel caption the first entry
// spans 240 to 300 and the next must end by 232; once the width is used up, later entries get zero
// width.
void drawLegend (juce::Graphics& g, juce::Rectangle<float> header, float tabsRight, int view)
{
    const auto f = font (12.0f, true);
    g.setFont (f);

    const float left = tabsRight + legendGapToTabs;
    const juce::Rectangle<float> box{left, header.getCentreY() - legendHeight / 2.0f,
                                     std::max (0.0f, header.getRight() - legendRightMargin - left), legendHeight};
    const float mid = box.getCentreY();
    float remaining = box.getWidth();

    // A view outside 0 to 2 takes the nearest legend.
    for (const auto& entry : legends[(size_t) std::clamp (view, 0, 2)])
    {
        if (entry.caption == nullptr)
            break;

        const float e = std::min (remaining, f.getStringWidthFloat (entry.caption) + entryPadding);
        const juce::Rectangle<float> area{box.getX() + remaining - e, box.getY(), e, box.getHeight()};
        remaining -= e;
        // The gap is cut to what remains, so `remaining` never goes negative.
        remaining -= std::min (remaining, entryGap);

        const auto cell = area.withWidth (std::min (e, swatchCell));
        g.setColour (juce::Colour (entry.colour));
        drawSwatch (g, entry.swatch, cell, mid);

        g.setColour (juce::Colour (Colours::caption));
        g.drawText (entry.caption, area.withTrimmedLeft (cell.getWidth() + 4.0f), juce::Justification::centredLeft, true);
    }
}
} // namespace

juce::Font font (float height, bool bold)
{
    return juce::Font (height, bold ? juce::Font::bold : juce::Font::plain);
}

juce::String formatSeconds (float seconds)
{
    // The precision is chosen before rounding: 9.999 gives "10.00 s".
    return juce::String (seconds, seconds < 10.0f ? 2 : 1) + " s";
}

void drawBackground (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    // The whole context is filled in the window colour first, so the corners outside the rounded
    // panel show that colour.
    g.fillAll (juce::Colour (Colours::window));
    g.setColour (juce::Colour (Colours::panel));
    g.fillRoundedRectangle (bounds, 6.0f);
}

void drawHeader (juce::Graphics& g, juce::Rectangle<float> header, juce::Rectangle<float> viewLabelArea, float tabsRight,
                 int view)
{
    g.setColour (juce::Colour (Colours::caption));
    g.setFont (font (12.0f, true));
    g.drawText ("VIEW", viewLabelArea, juce::Justification::centredLeft, true);

    // The separator is inset 6 pixels each side, so it needs a header wider than 12 to have
    // positive length; its top is truncated to a whole pixel.
    if (header.getWidth() > 12.0f)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x12));
        const float y = (float) (int) header.getBottom();
        g.fillRect (juce::Rectangle<float>::leftTopRightBottom (header.getX() + 6.0f, y, header.getRight() - 6.0f, y + 1.0f));
    }

    drawLegend (g, header, tabsRight, view);
}

juce::Rectangle<float> toastBox (juce::Rectangle<float> graph)
{
    // The box is up to 190 wide and 20 tall, 8 pixels inside the right edge, its top where a
    // 36-pixel slot ending 8 above the bottom would start. A 400 by 200 graph gives width 190 and
    // top 156 below the graph's top, so its bottom sits 24 above the graph's bottom; under 16
    // pixels in a dimension gives zero size in it.
    const float gw = graph.getWidth(), ch = graph.getHeight();
    const float bw = std::min (std::max (gw - 16.0f, 0.0f), 190.0f);
    const float bh0 = std::min (std::max (ch - 16.0f, 0.0f), 36.0f);
    return {graph.getRight() - 8.0f - bw, graph.getY() + 8.0f + std::max (ch - 16.0f, 0.0f) - bh0, bw, std::min (bh0, 20.0f)};
}

void drawToast (juce::Graphics& g, juce::Rectangle<float> graph, const juce::String& text, juce::Colour colour, int ticksLeft)
{
    if (ticksLeft <= 0)
        return;

    // Opacity falls linearly with the ticks left: 20 of 40 gives the frame and box alpha 0.425 and
    // the text 0.5; more than 40 stays at full.
    const float k = std::clamp ((float) ticksLeft / (float) toastTicksFull, 0.0f, 1.0f);
    const float a = 0.85f * k;

    // The frame's ink lies within 2 px of the graph's edge: a repaint of the box alone (while a
    // knob keeps moving) does not reach it.
    if (!graph.reduced (3.0f).contains (g.getClipBounds().toFloat()))
    {
        g.setColour (colour.withAlpha (a));
        g.drawRoundedRectangle (graph.reduced (1.0f), toastCorner, 2.0f);
    }

    const auto box = toastBox (graph);
    g.setColour (juce::Colour (Colours::window).withAlpha (a));
    g.fillRoundedRectangle (box, 4.0f);

    g.setColour (colour.withAlpha (k));
    g.setFont (font (12.0f, true));
    g.drawText (text, box.reduced (6.0f, 0.0f), juce::Justification::centredRight, true);
}

void drawTwoLines (juce::Graphics& g, juce::Rectangle<float>& area, const juce::String& first, const juce::String& second,
                   juce::Colour colour, bool bold)
{
    g.setColour (colour);
    g.setFont (font (12.0f, bold));

    for (const auto* text : {&first, &second})
    {
        // Each line takes up to 17 pixels off the caller's area, so the caller's next layout
        // starts below; a short area leaves the second line less or no height.
        const auto line = area.removeFromTop (std::min (17.0f, area.getHeight()));
        g.drawText (*text, line, juce::Justification::centredLeft, true);
    }
}

void drawTwoLines (juce::Graphics& g, juce::Rectangle<float>& area, const TextBlock& block)
{
    drawTwoLines (g, area, block.first, block.second, block.colour, block.bold);
}

void drawValueRow (juce::Graphics& g, juce::Rectangle<float> row, const juce::String& caption, const juce::String& value,
                   juce::Colour colour)
{
    drawCaption (g, caption, row.withWidth (row.getWidth() / 2.0f));

    drawRowValue (g, row, value, colour);
}

void drawRowValue (juce::Graphics& g, juce::Rectangle<float> row, const juce::String& value, juce::Colour colour)
{
    g.setColour (colour);
    g.setFont (font (15.0f, true));
    g.drawText (value, row.withTrimmedLeft (row.getWidth() / 2.0f), juce::Justification::centredRight, true);
}

void drawCaption (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, bool bold)
{
    g.setColour (juce::Colour (Colours::caption));
    g.setFont (font (12.0f, bold));
    g.drawText (text, area, juce::Justification::centredLeft, true);
}

juce::Rectangle<float> levelLabelBox (float plotLeft, float y, float top, float bottom)
{
    // Centred on `y`, pushed up to end by `bottom`, then down to start at `top`, so `top` wins in
    // a range under 14: with top 0 and bottom 200, y 100 gives 93 to 107 and y 198 gives 186 to
    // 200.
    const float labelTop = std::max (top, std::min (y - 7.0f, bottom - 14.0f));
    return {plotLeft - 38.0f, labelTop, 34.0f, 14.0f};
}

void drawLevelLabel (juce::Graphics& g, int db, float plotLeft, float y, float top, float bottom)
{
    // No ellipsis, in the caller's colour and font.
    g.drawText (juce::String (db), levelLabelBox (plotLeft, y, top, bottom), juce::Justification::centredRight, false);
}

juce::Rectangle<float> horizontalRule (float left, float width, float y)
{
    // Flooring puts the one-pixel rule on a whole pixel: y 12.7 fills the row from 12 to 13.
    return {left, std::floor (y), width, 1.0f};
}

juce::Rectangle<float> verticalRule (float x, float top, float height)
{
    return {std::floor (x), top, 1.0f, height};
}

void drawDashedLine (juce::Graphics& g, juce::Line<float> line, float on, float off, float thickness)
{
    const float pattern[] = {on, off};
    g.drawDashedLine (line, pattern, 2, thickness);
}

void drawMeasuringMessage (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour (juce::Colour (Colours::caption).withAlpha (0.8f));
    g.setFont (font (12.0f, true));
    g.drawText ("Measuring the reverb ...", area, juce::Justification::centred, true);
}
} // namespace GraphDrawing
