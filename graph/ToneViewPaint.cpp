// Painting of the TONE view from what ToneView works out.
#include "GraphDrawing.h"
#include "GraphLayout.h"
#include "ToneView.h"
#include "plugin/ParameterTable.h"

#include <algorithm>

namespace ToneView
{
namespace
{
using namespace GraphDrawing;
using GraphLayout::takeTop;

// Levels of the balance grid's horizontal rules, each labelled at the plot's left edge; 0 dB gets
// a brighter rule than the others.
constexpr std::array<int, 4> balanceGridDb{0, -12, -24, -36};
// Decade lines run from the top of the balance plot to the bottom of the ring plot, so both plots
// share one frequency grid.
constexpr std::array<double, 3> decadeHz{100.0, 1000.0, 10000.0};
// Spectrum levels below this are drawn at it, just under the lowest grid rule, so quiet bins do
// not plunge toward minus infinity.
constexpr float curveFloorDb = -38.0f;

// Draws everything that does not depend on a result, so drawPicture can paint it before it knows
// whether there is anything to show.
void drawBalanceGrid (juce::Graphics& g, const Layout& l)
{
    g.setFont (font (13.0f, false));
    for (int db : balanceGridDb)
    {
        const float y = balanceY (l, (float) db);
        g.setColour (juce::Colours::white.withAlpha (db == 0 ? 0.12f : 0.06f));
        g.fillRect (horizontalRule (l.plotLeft, l.plotWidth, y));
        g.setColour (juce::Colour (Colours::caption).withAlpha (0.8f));
        drawLevelLabel (g, db, l.plotLeft, y, l.balance.getY(), l.balance.getBottom());
    }

    g.setColour (juce::Colours::white.withAlpha (0.05f));
    for (double hz : decadeHz)
        g.fillRect (verticalRule (xOfHz (l, hz), l.balance.getY(), l.ring.getBottom() - l.balance.getY()));

    const auto& b = l.balance;
    // The caption box is inset 6 px at the sides and 2 px at the top, at most 16 px high; the max
    // calls keep width and height at zero rather than negative in a tiny plot, e.g. a 10 px wide
    // plot gives width 0.
    drawCaption (g, "BALANCE  (reverb only)", {b.getX() + 6.0f, b.getY() + 2.0f, std::max (b.getWidth() - 12.0f, 0.0f), std::min (std::max (b.getHeight() - 4.0f, 0.0f), 16.0f)});

    g.setColour (juce::Colour (Colours::caption).withAlpha (0.85f));
    g.setFont (font (13.0f, false));
    const auto& a = l.axisStrip;
    // The axis ends are labelled at the plot edges: 20 left aligned in a 40 px box, 20k Hz right
    // aligned in a 60 px box ending at the right edge.
    g.drawText ("20", juce::Rectangle<float> (l.plotLeft, a.getY(), 40.0f, a.getHeight()), juce::Justification::centredLeft, false);
    g.drawText ("20k Hz", juce::Rectangle<float> (l.plotLeft + l.plotWidth - 60.0f, a.getY(), 60.0f, a.getHeight()), juce::Justification::centredRight, false);
}

// Marks the LOW CUT frequency with a dashed line and its caption, then draws the spectrum as a
// filled area with a line on top.
void drawBalance (juce::Graphics& g, const Layout& l, const AnalysisResult& r)
{
    const auto& b = l.balance;
    const float x = xOfHz (l, r.settings.lowcut);
    g.setColour (juce::Colour (Colours::green).withAlpha (0.7f));
    // The dash starts 18 px below the top, leaving the caption row clear.
    drawDashedLine (g, {x, b.getY() + 18.0f, x, b.getBottom()}, 3.0f, 3.0f, 1.0f);
    g.setColour (juce::Colour (Colours::green).brighter (0.3f));
    g.setFont (font (12.0f, true));
    g.drawText (specOf (Param::lowcut).caption, juce::Rectangle<float> (x + 4.0f, b.getBottom() - 17.0f, 80.0f, 15.0f), juce::Justification::centredLeft, false);

    juce::Path fill, line;
    // Only as many points as both arrays have are read.
    const size_t points = std::min (r.spectrumHz.size(), r.spectrumDb.size());
    for (size_t i = 0; i < points; ++i)
    {
        const juce::Point<float> p{xOfHz (l, r.spectrumHz[i]), balanceY (l, std::max (r.spectrumDb[i], curveFloorDb))};
        if (i == 0)
        {
            // The fill starts on the bottom edge under the first point and returns to it under the
            // last, so closing it encloses the area under the curve; the line path has no such
            // edges.
            fill.startNewSubPath (p.x, b.getBottom());
            line.startNewSubPath (p);
        }
        else
        {
            line.lineTo (p);
        }
        fill.lineTo (p);
    }
    fill.lineTo (xOfHz (l, r.spectrumHz[points - 1]), b.getBottom());
    fill.closeSubPath();

    // The clip applies only to the fill and line, not to the LOW CUT marker drawn before it, and
    // the save state removes it when the function returns.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (b.toNearestInt());
    g.setColour (juce::Colour (Colours::green).withAlpha (0.16f));
    g.fillPath (fill);
    g.setColour (juce::Colour (Colours::green));
    g.strokePath (line, juce::PathStrokeType (1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

// Draws the ring plot: caption, the DECAY setting as a dashed reference line captioned in the
// label column left of the plot, a baseline, then one bar per band from barsFor.
void drawRing (juce::Graphics& g, const Layout& l, const AnalysisResult& r, const Summary& s)
{
    const auto geometry = ringGeometry (l, r, s);
    drawCaption (g, "RING TIME", {l.plotLeft + 6.0f, l.ring.getY(), std::max (l.plotWidth - 12.0f, 0.0f), geometry.labelHeight});

    const float y = geometry.decayY;
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    drawDashedLine (g, {l.plotLeft, y, l.plotLeft + l.plotWidth, y}, 4.0f, 3.0f, 1.0f);
    g.setColour (juce::Colour (Colours::caption));
    g.setFont (font (13.0f, false));
    // The caption stays inside the label column, narrowed a little where it would not fit: past
    // the graph's edge it would be cut off, and a repaint of the graph would leave it behind.
    const auto column = juce::Rectangle<float>::leftTopRightBottom (l.plotLeft - std::min (l.plotLeft - l.axisStrip.getX(), 38.0f), y - 7.0f,
                                                                     l.plotLeft - 3.0f, y + 7.0f);
    // One line of text, squeezed horizontally to no less than 80 % of its width before it is
    // shortened.
    g.drawFittedText (specOf (Param::decay).caption, column.getSmallestIntegerContainer(), juce::Justification::centredRight, 1, 0.8f);

    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.fillRect (horizontalRule (l.plotLeft, l.plotWidth, geometry.bottom));

    for (const auto& bar : barsFor (l, r, s))
    {
        // Body at half opacity (128 of 255) and cap in full colour, so the top of each bar stands
        // out.
        g.setColour (bar.colour.withAlpha ((juce::uint8) 128));
        g.fillRect (bar.body);
        g.setColour (bar.colour);
        g.fillRect (bar.cap);

        g.setColour (juce::Colours::white.withAlpha (0.85f));
        // The value sits in a 44 px box centred on the bar, its bottom 1 px above the bar's top,
        // so it rises and falls with the bar; the band name uses the same box in the axis strip.
        g.drawText (bar.value, juce::Rectangle<float> (bar.centreX - 22.0f, bar.body.getY() - 15.0f, 44.0f, 14.0f), juce::Justification::centred, false);
        g.setColour (juce::Colour (Colours::caption).withAlpha (0.85f));
        g.drawText (bar.name, juce::Rectangle<float> (bar.centreX - 22.0f, l.axisStrip.getY(), 44.0f, l.axisStrip.getHeight()), juce::Justification::centred, false);
    }
}
} // namespace

// Narrow graphs get nothing beyond the frame; otherwise the grid always appears, and without a
// valid result with a spectrum a measuring message covers both plots.
void drawPicture (juce::Graphics& g, juce::Rectangle<float> graphArea, const AnalysisResult& r)
{
    const auto l = layoutFor (graphArea);
    if (!l.drawn)
        return;

    drawBalanceGrid (g, l);

    if (!r.valid || r.spectrumHz.empty())
    {
        drawMeasuringMessage (g, l.balance.getUnion (l.ring));
        return;
    }

    // The summary is made once here and shared by drawRing, ringGeometry and barsFor.
    const auto s = summarise (r);
    drawBalance (g, l, r);
    drawRing (g, l, r, s);
}

// Fills the readout column from the top down with takeTop: caption, three 22 px value rows, a note
// on which bands count as lows and highs, then the verdict blocks.
void drawReadout (juce::Graphics& g, juce::Rectangle<float> area, const AnalysisResult& r)
{
    auto column = GraphLayout::readoutColumn (area);
    const auto readout = readoutFor (r);

    drawCaption (g, "RING TIME", takeTop (column, 18.0f));
    takeTop (column, 4.0f);

    drawValueRow (g, takeTop (column, 22.0f), "LOWS", readout.lows, readout.lowsColour);
    drawValueRow (g, takeTop (column, 22.0f), "MIDS", readout.mids, juce::Colours::white);
    drawValueRow (g, takeTop (column, 22.0f), "HIGHS", readout.highs, juce::Colours::white);

    drawCaption (g, "lows 125-250 Hz, highs 4-8 kHz", takeTop (column, 16.0f), false);
    takeTop (column, 12.0f);

    for (int i = 0; i < readout.numVerdictBlocks; ++i)
    {
        // The 6 px gap goes before every block but the first, so no gap is left after the last
        // one.
        if (i > 0)
            takeTop (column, 6.0f);
        drawTwoLines (g, column, readout.verdict[(size_t) i]);
    }
}
} // namespace ToneView
