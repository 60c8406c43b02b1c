#pragma once

#include <juce_graphics/juce_graphics.h>

// The look the three views of the reverb graph share: panel, header with legend, the toast that
// names the control just moved, and the text layouts of the readout columns.
namespace GraphDrawing
{
namespace Colours
{
constexpr juce::uint32 window = 0xff0c0f16;
constexpr juce::uint32 panel = 0xff10141d;
constexpr juce::uint32 caption = 0xff7f8a9c;
constexpr juce::uint32 greyBlue = 0xff9aa6b8;
constexpr juce::uint32 focus = 0xffb6bfcc;
constexpr juce::uint32 blue = 0xff4a90e2;
constexpr juce::uint32 green = 0xff4fbf6b;
constexpr juce::uint32 pink = 0xffe9608e;
constexpr juce::uint32 amber = 0xffe0a13a;
constexpr juce::uint32 early = 0xffe8eef8;
} // namespace Colours

constexpr int toastTicksFull = 40; // two seconds at the 50 ms timer

juce::Font font (float height, bool bold);

// "1.80 s" below ten seconds, "12.5 s" from there on.
juce::String formatSeconds (float seconds);

void drawBackground (juce::Graphics&, juce::Rectangle<float> bounds);

// The "VIEW" caption, the separator and the legend of `view`; the legend starts 14 pixels right
// of `tabsRight` (the last tab's right edge).
void drawHeader (juce::Graphics&, juce::Rectangle<float> headerArea, juce::Rectangle<float> viewLabelArea,
                 float tabsRight, int view);

// The toast over the graph area, fading with the ticks it has left.
void drawToast (juce::Graphics&, juce::Rectangle<float> graphArea, const juce::String& text, juce::Colour colour,
                int ticksLeft);

// The toast's text box inside the graph area.
juce::Rectangle<float> toastBox (juce::Rectangle<float> graphArea);

// Two lines of a readout verdict in one colour and weight.
struct TextBlock
{
    juce::String first, second;
    juce::Colour colour;
    bool bold = true;
};

// Two lines of text of up to 17 pixels each, taken off the top of `area`.
void drawTwoLines (juce::Graphics&, juce::Rectangle<float>& area, const juce::String& first, const juce::String& second,
                   juce::Colour colour, bool bold);

void drawTwoLines (juce::Graphics&, juce::Rectangle<float>& area, const TextBlock& block);

// A caption in the left half of the row and its value, large, in the right half.
void drawValueRow (juce::Graphics&, juce::Rectangle<float> row, const juce::String& caption, const juce::String& value,
                   juce::Colour colour);

// A caption in the caption grey, font 12, left-aligned and vertically centred, with ellipsis.
void drawCaption (juce::Graphics&, const juce::String& text, juce::Rectangle<float> area, bool bold = true);

// A level label of a plot's left column: right-aligned in the 34 pixels left of `plotLeft`,
// centred on `y` but kept between `top` and `bottom`.
juce::Rectangle<float> levelLabelBox (float plotLeft, float y, float top, float bottom);
void drawLevelLabel (juce::Graphics&, int db, float plotLeft, float y, float top, float bottom);

// A one-pixel line along a plot, at the whole pixel that `position` falls in.
juce::Rectangle<float> horizontalRule (float left, float width, float y);
juce::Rectangle<float> verticalRule (float x, float top, float height);

void drawDashedLine (juce::Graphics&, juce::Line<float> line, float on, float off, float thickness);

// The value of a row alone, large, in its right half (the caption is part of a static picture).
void drawRowValue (juce::Graphics&, juce::Rectangle<float> row, const juce::String& value, juce::Colour colour);

// "Measuring the reverb ..." centred in `area`: shown until there is a measurement to draw.
void drawMeasuringMessage (juce::Graphics&, juce::Rectangle<float> area);
} // namespace GraphDrawing
