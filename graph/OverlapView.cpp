/*
 * Draws the OVERLAP view's grid, level and time labels, play hint and readout. readoutFor turns an
 * OverlapDisplay and a decay time into the strings and colours of a Readout, and drawReadout
 * paints them into the rows from GraphLayout::overlapRowsFor, skipping rows the clip does not
 * touch. Levels map from -60 dB at the plot's bottom to 0 dB at its top, the same scale the
 * timeline uses.
 */
#include "OverlapView.h"

#include "editor/InterfaceTypeface.h"
#include "plugin/ParameterTable.h"

#include <array>

namespace OverlapView
{
namespace
{
using namespace GraphDrawing;

constexpr std::array<int, 6> levelGridDb{0, -12, -24, -36, -48, -60};
constexpr float hintHeight = 46.0f;
constexpr int rowMargin = 3;
constexpr const char* hintFace = "Yu Gothic UI";

float levelY (juce::Rectangle<float> plot, float db)
{
    // -12 dB gives (48 / 60) = 0.8, so it sits 20 % down from the top.
    return plot.getBottom() - juce::jlimit (0.0f, 1.0f, (db + 60.0f) / 60.0f) * plot.getHeight();
}

bool touches (juce::Rectangle<int> clip, juce::Rectangle<float> row)
{
    // The row's pixel box is grown 3 pixels each way, so a clip touching only text that spills
    // past the row still redraws it.
    return clip.intersects (row.getSmallestIntegerContainer().expanded (rowMargin));
}
} // namespace

void drawGrid (juce::Graphics& g, juce::Rectangle<float> plot)
{
    if (plot.getWidth() > 0.0f)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0f));
        for (int db : levelGridDb)
            g.fillRect (horizontalRule (plot.getX(), plot.getWidth(), levelY (plot, (float) db)));
    }
    // The single vertical rule marks the plot's centre, where the -4 s label sits.
    if (plot.getHeight() > 0.0f)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0d));
        g.fillRect (verticalRule (plot.getCentreX(), plot.getY(), plot.getHeight()));
    }
}

void drawLabels (juce::Graphics& g, const GraphLayout::Frame& f)
{
    const auto& plot = f.plotArea;
    g.setColour (juce::Colour (Colours::caption).withAlpha (0.8f));
    g.setFont (font (13.0f, false));
    for (int db : levelGridDb)
        drawLevelLabel (g, db, plot.getX(), levelY (plot, (float) db), plot.getY(), plot.getBottom());

    const auto& axis = f.timeAxisStrip;
    const auto label = [&] (const char* text, float x, juce::Justification justification)
    { g.drawText (text, juce::Rectangle<float> (x, axis.getY(), 60.0f, axis.getHeight()), justification, false); };
    label ("-8 s", plot.getX(), juce::Justification::centredLeft);
    label ("-4 s", plot.getCentreX() - 30.0f, juce::Justification::centred);
    label ("now", plot.getRight() - 60.0f, juce::Justification::centredRight);

    const auto rows = GraphLayout::overlapRowsFor (f.readoutArea);
    const auto leftHalf = [] (juce::Rectangle<float> row)
    { return row.withWidth (row.getWidth() / 2.0f); };
    drawCaption (g, "OVERLAP", rows.title);
    drawCaption (g, specOf (Param::decay).caption, leftHalf (rows.decay));
    drawCaption (g, "REVERB", leftHalf (rows.reverb));
    drawCaption (g, "of playing time, last 8 s", rows.caption, false);
}

juce::String chooseHintTypeface (const juce::StringArray& installedFamilies, const juce::String& fallback)
{
    return installedFamilies.contains (hintFace) ? juce::String (hintFace) : fallback;
}

juce::Font hintFont()
{
#if JUCE_WINDOWS
    static const juce::String name (hintFace);
#else
    // The framework cannot draw Japanese with a face that lacks it, and has no glyph fallback.
    static const juce::String name = chooseHintTypeface (juce::Font::findAllTypefaceNames(), velmor::interfaceTypefaceName());
#endif
    // An empty name, which an empty fallback gives, falls back to font (14, true).
    if (name.isEmpty())
        return font (14.0f, true);
    return juce::Font (name, 14.0f, juce::Font::bold);
}

void drawPlayHint (juce::Graphics& g, juce::Rectangle<float> plot)
{
    // Inset 8 pixels on each side and centred vertically, 46 pixels high; a plot 16 pixels wide or
    // less leaves no width, so nothing is drawn.
    const auto block = juce::Rectangle<float> (plot.getX() + 8.0f, plot.getCentreY() - hintHeight / 2.0f, plot.getWidth() - 16.0f, hintHeight)
                           .toNearestInt();
    if (block.getWidth() <= 0)
        return;

    auto area = block;
    g.setColour (juce::Colour (0xe67f8a9c));
    g.setFont (font (13.0f, true));
    // The top 22 pixels take the first line and the next 24 the second; each fits on one line,
    // squeezed to as little as 80 % width before being cut.
    g.drawFittedText (juce::String (juce::CharPointer_UTF8 ("Play audio \xe2\x80\x94 amber shows where the reverb runs into the next note")),
                      area.removeFromTop (22), juce::Justification::centred, 1, 0.8f);

    g.setColour (juce::Colour (0xff8f99a8));
    g.setFont (hintFont());
    g.drawFittedText (juce::String (juce::CharPointer_UTF8 (u8"音を流すと、響きが次の音にかぶる所が琥珀になります")),
                      area.removeFromTop (24), juce::Justification::centred, 1, 0.8f);
}

Readout readoutFor (const OverlapDisplay& d, float decaySeconds)
{
    Readout r;
    r.hasData = d.hasPlayingData && d.percentShown;
    // Rounded before the verdict is chosen: 0.4 % shows 0 and the green verdict, 0.6 % shows 1 and
    // the amber advice.
    const int p = juce::roundToInt (d.percentValue);
    r.decay = formatSeconds (decaySeconds);
    r.reverb = d.levelShown ? juce::String (d.levelValue, 1) + " dB" : juce::String ("--.-");

    const auto dash = juce::String (juce::CharPointer_UTF8 (" \xe2\x80\x94 "));
    if (!r.hasData)
    {
        r.number = "--";
        r.colour = juce::Colour (Colours::caption);
        r.verdict1 = {"Waiting for audio", {}, r.colour, true};
    }
    else if (p < 1)
    {
        r.number = juce::String (p);
        r.colour = juce::Colour (Colours::green);
        r.verdict1 = {"Clear" + dash + "the next note", "covers the reverb", r.colour, true};
    }
    else
    {
        r.number = juce::String (p);
        r.colour = juce::Colour (Colours::amber);
        r.verdict1 = {"Reverb runs into", "the next note", r.colour, true};
        // verdict2 is set only here, and drawReadout draws it only when its first line is not
        // empty.
        r.verdict2 = {"Shorten DECAY", "or raise DUCK", juce::Colours::white.withAlpha (0.85f), false};
    }
    return r;
}

void drawReadout (juce::Graphics& g, const GraphLayout::OverlapRows& rows, const Readout& r, juce::Rectangle<int> clip)
{
    if (touches (clip, rows.number))
    {
        const auto big = font (36.0f, true);
        g.setColour (r.colour);
        g.setFont (big);
        g.drawText (r.number, rows.number, juce::Justification::centredLeft, false);

        // The percent sign starts 6 pixels after the number's measured width; max keeps its box
        // from going negative when the number fills the row, and its bottom is lifted 6 pixels.
        const float x = rows.number.getX() + big.getStringWidthFloat (r.number) + 6.0f;
        g.setFont (font (15.0f, true));
        g.drawText ("%", juce::Rectangle<float>::leftTopRightBottom (x, rows.number.getY(), std::max (x, rows.number.getRight()), rows.number.getBottom() - 6.0f),
                    juce::Justification::bottomLeft, false);
    }

    // Both verdict rows are redrawn together when the clip touches either.
    if (touches (clip, rows.verdict1.getUnion (rows.verdict2)))
    {
        auto first = rows.verdict1, second = rows.verdict2;
        drawTwoLines (g, first, r.verdict1);
        if (r.verdict2.first.isNotEmpty())
            drawTwoLines (g, second, r.verdict2);
    }

    if (touches (clip, rows.decay))
        drawRowValue (g, rows.decay, r.decay, juce::Colours::white);
    if (touches (clip, rows.reverb))
        drawRowValue (g, rows.reverb, r.reverb, juce::Colour (0xff73a9e8));
}
} // namespace OverlapView
