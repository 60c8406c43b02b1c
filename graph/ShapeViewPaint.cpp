// Painting of the SHAPE view from what ShapeView works out.
#include "GraphDrawing.h"
#include "GraphLayout.h"
#include "ShapeView.h"
#include "plugin/ParameterTable.h"

#include <algorithm>
#include <array>

namespace ShapeView
{
namespace
{
using namespace GraphDrawing;
using GraphLayout::takeTop;

// Grid lines every 12 dB from 0 to -60, inside the -66 dB floor.
constexpr std::array<int, 6> levelGridDb{0, -12, -24, -36, -48, -60};
// Must equal the floor in ShapeView.cpp: columns at or below it are left out of the tail.
constexpr float floorDb = -66.0f;

void drawLevelGrid (juce::Graphics& g, const Layout& l)
{
    g.setFont (font (13.0f, false));
    for (int db : levelGridDb)
    {
        const float y = levelY (l, (float) db);
        g.setColour (juce::Colours::white.withAlpha (0.06f));
        g.fillRect (horizontalRule (l.plot.getX(), l.plot.getWidth(), y));
        g.setColour (juce::Colour (Colours::caption).withAlpha (0.8f));
        drawLevelLabel (g, db, l.plot.getX(), y, l.plot.getY(), l.plot.getBottom());
    }
}

void drawTimeGrid (juce::Graphics& g, const Layout& l, juce::Rectangle<float> pane, double window, bool startPane)
{
    const double step = timeStepSeconds (window, startPane);
    // Counts the whole steps that fit. The epsilon lets a 0.15 s window with 0.05 s steps reach
    // three ticks in spite of rounding.
    const int ticks = (int) std::floor ((window + 1.0e-9) / step);
    g.setFont (font (13.0f, false));

    for (int i = 0; i <= ticks; ++i)
    {
        const double t = i * step;
        const float x = pane.getX() + (float) (t / window) * pane.getWidth();
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 13));
        g.fillRect (verticalRule (x, pane.getY(), pane.getHeight()));

        // The whole pane's 0 label is skipped; its rule is still drawn.
        if (i == 0 && !startPane)
            continue;
        // The last label near the right edge ends at its tick, so it stays over its own pane.
        const bool atRightEdge = i == ticks && x >= pane.getRight() - 30.0f;
        // A 64 px label box centred on its tick, or ending at it.
        const juce::Rectangle<float> box{x - (atRightEdge ? 64.0f : 32.0f), l.axisStrip.getY(), 64.0f, l.axisStrip.getHeight()};
        g.setColour (juce::Colour (Colours::caption).withAlpha (0.8f));
        g.drawText (timeLabel (t, step, startPane), box, atRightEdge ? juce::Justification::centredRight : juce::Justification::centred, false);
    }
}

void drawPane (juce::Graphics& g, const Layout& l, const AnalysisResult& r, juce::Rectangle<float> pane, double window, bool startPane)
{
    drawTimeGrid (g, l, pane, window, startPane);

    // The pre-delay part of the pane gets a shade the width of its share of the window. Shades
    // under 1 px are skipped, and the shade never runs past the pane.
    const float shade = (float) (r.settings.predelay / 1000.0 / window) * pane.getWidth();
    if (shade >= 1.0f)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 11));
        g.fillRect (pane.withWidth (std::min (shade, pane.getWidth())));
    }

    juce::Path fill, line;
    // `open` marks a running subpath. A column at or below the floor closes it, so silent
    // stretches leave gaps instead of a line along the bottom.
    bool open = false;
    for (const auto& c : tailColumns (r, pane, window))
    {
        if (c.levelDb > floorDb)
        {
            const float y = levelY (l, c.levelDb);
            if (!open)
            {
                // The fill starts on the bottom edge, so the area under the tail is filled.
                fill.startNewSubPath (c.x, pane.getBottom());
                line.startNewSubPath (c.x, y);
            }
            else
            {
                line.lineTo (c.x, y);
            }
            fill.lineTo (c.x, y);
            open = true;
        }
        else if (open)
        {
            // Closes the fill down to the bottom at the first silent column.
            fill.lineTo (c.x, pane.getBottom());
            fill.closeSubPath();
            open = false;
        }
    }
    if (open)
    {
        // A tail still open at the end is closed at the pane's right edge.
        fill.lineTo (pane.getRight(), pane.getBottom());
        fill.closeSubPath();
    }
    g.setColour (juce::Colour (Colours::blue).withAlpha ((juce::uint8) 76));
    g.fillPath (fill);
    g.setColour (juce::Colour (Colours::blue).withAlpha ((juce::uint8) 230));
    g.strokePath (line, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // The early lines are painted after the tail, so they sit on top of it.
    g.setColour (juce::Colour (Colours::early).withAlpha ((juce::uint8) 235));
    for (const auto& c : earlyLines (r, pane, window))
        g.drawLine (c.x, pane.getBottom(), c.x, levelY (l, c.levelDb), 1.3f);
}

void drawPreDelayBracket (juce::Graphics& g, const Layout& l, const AnalysisResult& r)
{
    const auto f = font (12.0f, true);
    // The width is measured on the same text and font that become the caption, so the fit test
    // inside preDelayBracketFor holds for what is drawn.
    const auto b = preDelayBracketFor (l, r, f.getStringWidthFloat ("PRE-DELAY " + juce::String (juce::roundToInt (r.settings.predelay)) + " ms"));
    const auto colour = juce::Colours::white.withAlpha (0.85f);

    g.setColour (colour);
    g.drawLine (b.left, b.y, b.right, b.y, 1.3f);
    // The ticks rise 4 px above the bracket line and drop 3 px below it.
    g.drawLine (b.left, b.y - 4.0f, b.left, b.y + 3.0f, 1.3f);
    g.drawLine (b.tickX, b.y - 4.0f, b.tickX, b.y + 3.0f, 1.3f);

    // The patch is filled before the caption so the caption is drawn over it.
    if (!b.besideBracket)
    {
        g.setColour (juce::Colour (Colours::panel));
        g.fillRect (b.patch);
        g.setColour (colour);
    }
    g.setFont (f);
    g.drawText (b.caption, b.textBox, b.besideBracket ? juce::Justification::centredLeft : juce::Justification::centred, false);
}

void drawNoEarlyBox (juce::Graphics& g, juce::Rectangle<float> pane)
{
    const juce::String text ("Plate: no early reflections");
    const auto f = font (12.0f, true);
    // Capped at the pane width minus 8 px, and never negative in very narrow panes.
    const float width = std::min (f.getStringWidthFloat (text) + 14.0f, pane.getWidth() - 8.0f);
    const auto box = juce::Rectangle<float> (std::max (width, 0.0f), 22.0f).withCentre (pane.getCentre());

    g.setColour (juce::Colour (Colours::window).withAlpha (0.88f));
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (juce::Colour (Colours::caption).brighter (0.2f));
    g.setFont (f);
    g.drawFittedText (text, box.toNearestInt(), juce::Justification::centred, 1, 0.7f);
}

void drawDecayLine (juce::Graphics& g, const Layout& l, const AnalysisResult& r)
{
    const auto d = decayLineFor (l, r);
    g.setColour (juce::Colours::white.withAlpha (0.75f));
    drawDashedLine (g, d.line, 4.0f, 3.0f, 1.4f);

    // A dot at -60 dB, with a fainter dashed guide from the plot's top down to 4 px above it.
    if (d.endsInside)
    {
        g.fillEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre (d.endMarker));
        g.setColour (juce::Colours::white.withAlpha (0.45f));
        drawDashedLine (g, {d.endMarker.x, l.plot.getY(), d.endMarker.x, d.endMarker.y - 4.0f}, 3.0f, 3.0f, 1.0f);
    }

    g.setFont (font (12.0f, true));
    g.setColour (juce::Colours::white.withAlpha (0.9f));
    g.drawText (d.caption, d.captionBox, juce::Justification::centredRight, false);
    g.setColour (juce::Colour (Colours::caption));
    g.drawText (d.subCaption, d.subCaptionBox, juce::Justification::centredRight, false);
}
} // namespace

void drawPicture (juce::Graphics& g, juce::Rectangle<float> graphArea, const AnalysisResult& r)
{
    const auto l = layoutFor (graphArea);
    if (!l.drawn)
        return;

    drawLevelGrid (g, l);
    // The level grid is drawn even while there is nothing to show yet.
    if (!r.valid || r.lateEnvelope.empty())
    {
        drawMeasuringMessage (g, l.plot);
        return;
    }

    drawCaption (g, "WHOLE REVERB", {l.wholePane.getX(), l.labelRowTop, l.wholePane.getWidth(), l.labelRowHeight});

    g.setColour (juce::Colours::white.withAlpha (0.1f));
    // The divider sits 6 px right of the start pane, in the middle of the 12 px pane gap.
    g.fillRect (verticalRule (l.startPane.getRight() + 6.0f, l.labelRowTop, l.plot.getBottom() - l.labelRowTop));

    // Items painted later cover earlier ones: panes first, then the bracket, the no-early box and
    // finally the DECAY line.
    drawPane (g, l, r, l.startPane, earlyWindowSeconds (r.settings.predelay), true);
    drawPane (g, l, r, l.wholePane, r.lengthSeconds, false);
    drawPreDelayBracket (g, l, r);
    if (!r.hasEarly)
        drawNoEarlyBox (g, l.startPane);
    drawDecayLine (g, l, r);
}

void drawReadout (juce::Graphics& g, juce::Rectangle<float> area, const AnalysisResult& r, float decaySeconds, float predelayMs)
{
    // Each takeTop removes its height from the top of `column`, so the order of these calls sets
    // where every row lands.
    auto column = GraphLayout::readoutColumn (area);
    const auto readout = readoutFor (r, decaySeconds, predelayMs);

    drawCaption (g, specOf (Param::decay).caption, takeTop (column, 18.0f));
    g.setColour (juce::Colours::white);
    g.setFont (font (30.0f, true));
    g.drawText (readout.decay, takeTop (column, 40.0f), juce::Justification::centredLeft, true);
    drawCaption (g, "time to fall 60 dB", takeTop (column, 16.0f), false);
    takeTop (column, 12.0f);

    drawValueRow (g, takeTop (column, 20.0f), "MEASURED", readout.measured, juce::Colour (0xff73a9e8));
    drawValueRow (g, takeTop (column, 20.0f), specOf (Param::predelay).caption, readout.preDelay, juce::Colours::white);
    drawValueRow (g, takeTop (column, 20.0f), "EARLY", readout.early, juce::Colour (Colours::early));

    takeTop (column, 14.0f);
    // The two closing lines get whatever is left of the column.
    drawTwoLines (g, column, "The reverb of one", "short click", juce::Colour (Colours::caption), false);
}
} // namespace ShapeView
