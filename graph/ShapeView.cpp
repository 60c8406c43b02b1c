/*
 * Works out, without painting, what the SHAPE view draws from an AnalysisResult. It covers the
 * split into a start pane and a whole pane, the tail as one mean level per pixel column, early
 * reflections as per-column peak lines, the dashed DECAY line and the PRE-DELAY bracket. Envelopes
 * hold power in 1 ms frames, and frameLevelDb turns power into dB against r.peakDb. The Layout
 * from layoutFor supplies the panes and plot that the other functions place their results in.
 */
#include "ShapeView.h"

#include "GraphDrawing.h"
#include "GraphLayout.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ShapeView
{
namespace
{
// Graph areas narrower than this get no layout: Layout::drawn stays false.
constexpr float narrowest = 120.0f;
constexpr float bottomGap = 2.0f, labelRowHeight = 17.0f;
constexpr float startPaneShare = 0.33f, startPaneMin = 120.0f, paneGap = 12.0f;
// Bottom of the level axis; levelY clamps anything quieter to the plot's bottom edge.
constexpr float floorDb = -66.0f;
constexpr double frameSeconds = 0.001; // envelopes come in 1 ms frames
constexpr int tailPeakSpan = 10;       // frames either side of the peak that set the tail level
constexpr float earlySpanDb = 40.0f;   // reflections quieter than this below the peak do not count
// Power at or below this counts as silence, which also keeps log10 away from zero.
constexpr float silentPower = 1.0e-30f;
// Candidate grid spacings in ascending order; timeStepSeconds takes the first one that is wide
// enough.
constexpr std::array<double, 10> timeSteps{0.01, 0.02, 0.05, 0.1, 0.2, 0.25, 0.5, 1.0, 2.0, 5.0};

// The envelope frames of column j of n over a window of `windowSeconds`.
int columnStartFrame (int j, int n, double windowSeconds, int frames)
{
    // Column j starts at j/n of the window. With j 50, n 200 and a 0.4 s window: 50*0.4/200/0.001
    // = frame 100. Clamping keeps windows longer than the envelope on its last frame.
    return std::clamp ((int) ((double) j * windowSeconds / n / frameSeconds), 0, frames - 1);
}

// Needs first <= last, both inside the envelope; the callers make sure of that.
double meanPower (const std::vector<float>& envelope, int first, int last)
{
    double sum = 0.0;
    for (int i = first; i <= last; ++i)
        sum += envelope[(size_t) i];
    return sum / (double) (last - first + 1);
}
} // namespace

double earlyWindowSeconds (double predelayMs)
{
    // Whole 10 ms steps, counted in milliseconds so that 0.12 s stays 0.12 s.
    return std::ceil ((predelayMs + 120.0) / 10.0 - 1.0e-9) / 100.0;
}

float frameLevelDb (const AnalysisResult& r, double power)
{
    return power <= silentPower ? -200.0f : (float) (10.0 * std::log10 (power)) - r.peakDb;
}

TailPeak tailPeak (const AnalysisResult& r)
{
    TailPeak peak;
    const auto& late = r.lateEnvelope;
    // An empty tail leaves frame 0 at -200 dB.
    if (late.empty())
        return peak;

    const int frames = (int) late.size();
    // max_element returns the first of equal maxima.
    peak.frame = (int) (std::max_element (late.begin(), late.end()) - late.begin());
    // The window is cut at the ends, so a peak at frame 3 averages frames 0..13.
    const int first = std::max (peak.frame - tailPeakSpan, 0), last = std::min (peak.frame + tailPeakSpan, frames - 1);
    peak.levelDb = frameLevelDb (r, meanPower (late, first, last));
    return peak;
}

bool isEarlyPeak (const std::vector<float>& envelope, size_t i)
{
    // Neighbours outside the envelope count as zero power.
    const float before = i > 0 ? envelope[i - 1] : 0.0f;
    const float after = i + 1 < envelope.size() ? envelope[i + 1] : 0.0f;
    // A strict rise and a non-strict fall mean a flat top counts only at its first frame.
    return envelope[i] > before && envelope[i] >= after;
}

juce::String earlySpanText (const AnalysisResult& r)
{
    if (!r.valid)
        return "--";
    if (!r.hasEarly)
        return "none";

    // The -40 dB limit is turned back into power so it can be compared with raw frames.
    const double threshold = std::pow (10.0, (r.peakDb - earlySpanDb) / 10.0);
    int first = -1, last = -1;
    for (size_t i = 0; i < r.earlyEnvelope.size(); ++i)
    {
        if (r.earlyEnvelope[i] > threshold)
        {
            // Frames are 1 ms long, so the indices are already milliseconds.
            first = first < 0 ? (int) i : first;
            last = (int) i;
        }
    }
    return first < 0 ? juce::String ("--") : juce::String (first) + "-" + juce::String (last) + " ms";
}

double timeStepSeconds (double window, bool startPane)
{
    // The start pane aims for about three intervals and the whole pane for five. A 3 s whole pane
    // wants 0.6 s and gets a step of 1 s.
    const double wanted = window / (startPane ? 3.0 : 5.0);
    for (double step : timeSteps)
        if (step >= wanted)
            return step;
    // Windows over 25 s keep the 5 s step and simply get more ticks.
    return timeSteps.back();
}

juce::String timeLabel (double t, double step, bool startPane)
{
    if (t == 0.0)
        return "0";
    if (startPane)
        return juce::String (juce::roundToInt (t * 1000.0)) + " ms";
    if (step >= 1.0)
        return juce::String (juce::roundToInt (t)) + " s";
    // Steps below 0.25 get one decimal and the rest get two, so a 0.25 step reads "0.25" and a 0.5
    // step "0.50".
    return juce::String (t, step < 0.25 ? 1 : 2) + " s";
}

Layout layoutFor (juce::Rectangle<float> r)
{
    Layout l;
    if (r.getWidth() < narrowest)
        return l;

    l.drawn = true;
    const auto columns = GraphLayout::plotColumnsFor (r);
    l.axisStrip = columns.axisStrip;
    const float plotLeft = columns.plotLeft, pw = columns.plotWidth;

    // The axis strip sits at the bottom, then a 2 px gap, then the label row on top, and the plot
    // takes what remains. Each piece is capped by what is left, so heights never go negative.
    float rest = r.getHeight() - l.axisStrip.getHeight();
    rest -= std::min (rest, bottomGap);
    l.labelRowTop = r.getY();
    l.labelRowHeight = std::min (rest, labelRowHeight);
    l.plot = {plotLeft, r.getY() + l.labelRowHeight, pw, rest - l.labelRowHeight};

    // 33% of the plot width, at least 120 px, never more than all of it. Width 600 gives 198 and
    // width 300 gives 120. The gap gets 12 px or whatever remains.
    const float lw = std::min (pw, std::max (startPaneShare * pw, startPaneMin));
    const float gap = std::min (pw - lw, paneGap);
    l.startPane = l.plot.withWidth (lw);
    l.wholePane = l.plot.withX (plotLeft + lw + gap).withWidth (pw - lw - gap);
    return l;
}

float levelY (const Layout& l, float db)
{
    // A linear map from -66..0 dB: -33 dB lands halfway up.
    return l.plot.getBottom() - std::clamp ((db - floorDb) / -floorDb, 0.0f, 1.0f) * l.plot.getHeight();
}

std::vector<Column> tailColumns (const AnalysisResult& r, juce::Rectangle<float> pane, double window)
{
    const int frames = (int) r.lateEnvelope.size();
    // One column per pixel, with at least two columns.
    const int n = std::max (2, (int) pane.getWidth());
    std::vector<Column> columns;
    if (frames == 0)
        return columns;

    columns.resize ((size_t) n);
    for (int j = 0; j < n; ++j)
    {
        const int first = columnStartFrame (j, n, window, frames);
        // Taking at least `first` keeps a column that is narrower than a frame on one frame, so
        // such columns repeat frames.
        const int last = std::max (first, columnStartFrame (j + 1, n, window, frames) - 1);
        columns[(size_t) j] = {pane.getX() + (float) j * pane.getWidth() / (float) n,
                               frameLevelDb (r, meanPower (r.lateEnvelope, first, last))};
    }
    return columns;
}

std::vector<Column> earlyLines (const AnalysisResult& r, juce::Rectangle<float> pane, double window)
{
    std::vector<Column> lines;
    // Columns follow the late envelope's timing, while the early envelope's length decides where
    // the loop stops.
    const int frames = (int) r.lateEnvelope.size();
    const int earlyFrames = (int) r.earlyEnvelope.size();
    if (!r.hasEarly || frames == 0)
        return lines;

    const int n = std::max (2, (int) pane.getWidth());
    for (int k = 0; k < n; ++k)
    {
        const int first = columnStartFrame (k, n, window, frames);
        if (first >= earlyFrames)
            break;
        const int last = std::min (std::max (first, columnStartFrame (k + 1, n, window, frames) - 1), earlyFrames - 1);

        // Only local peaks count. A column without one stays at zero and is dropped below.
        float loudest = 0.0f;
        for (int i = first; i <= last; ++i)
            if (isEarlyPeak (r.earlyEnvelope, (size_t) i))
                loudest = std::max (loudest, r.earlyEnvelope[(size_t) i]);

        const float level = frameLevelDb (r, loudest);
        // Keeps only peaks within 40 dB of the response's loudest frame.
        if (loudest > silentPower && level >= -earlySpanDb)
            lines.push_back ({pane.getX() + ((float) k + 0.5f) * pane.getWidth() / (float) n, level});
    }
    return lines;
}

DecayLine decayLineFor (const Layout& l, const AnalysisResult& r)
{
    DecayLine d;
    const auto& pane = l.wholePane;
    // Both lengths get a floor of one frame, so neither the x mapping nor the slope divides by
    // zero.
    const double length = std::max (r.lengthSeconds, frameSeconds);
    const double decay = std::max ((double) r.settings.decay, frameSeconds);
    const auto x = [&] (double t)
    { return pane.getX() + (float) (t / length) * pane.getWidth(); };

    const auto peak = tailPeak (r);
    // Peak at 0.02 s, DECAY 2 s and length 1.5 s: t1 = 2.02 is beyond the end, so the line stops
    // at 1.5 s, 44.4 dB below the peak level.
    const double t0 = peak.frame * frameSeconds, t1 = t0 + decay, tEnd = std::min (t1, length);
    d.line = {x (t0), levelY (l, peak.levelDb), x (tEnd), levelY (l, peak.levelDb - (float) (60.0 * (tEnd - t0) / decay))};
    d.endsInside = t1 <= length;

    const auto decayText = "DECAY " + GraphDrawing::formatSeconds (r.settings.decay);
    if (d.endsInside)
    {
        d.endMarker = {x (t1), levelY (l, peak.levelDb - 60.0f)};
        d.caption = decayText;
        d.subCaption = "to -60 dB";
        // A right-aligned box ending 6 px left of the -60 dB marker.
        d.captionBox = {d.endMarker.x - 164.0f, l.plot.getY() + 2.0f, 158.0f, 15.0f};
        d.subCaptionBox = d.captionBox.translated (0.0f, 15.0f);
    }
    else
    {
        d.caption = decayText + "  >";
        d.subCaption = "to -60 dB (off the right edge)";
        d.captionBox = {pane.getRight() - 170.0f, l.plot.getY() + 2.0f, 166.0f, 15.0f};
        d.subCaptionBox = {pane.getRight() - 230.0f, l.plot.getY() + 17.0f, 226.0f, 15.0f};
    }
    return d;
}

PreDelayBracket preDelayBracketFor (const Layout& l, const AnalysisResult& r, float captionWidth)
{
    PreDelayBracket b;
    const auto& pane = l.startPane;
    const double pd = r.settings.predelay / 1000.0;
    b.left = pane.getX();
    // Pre-delay as a share of the start window: 30 ms of 0.15 s puts the tick 20% across.
    b.tickX = pane.getX() + (float) (pd / earlyWindowSeconds (r.settings.predelay)) * pane.getWidth();
    // At least 1 px wide, so a zero pre-delay still draws a line.
    b.right = std::max (b.tickX, b.left + 1.0f);
    b.y = l.plot.getY() - 4.0f;
    b.caption = "PRE-DELAY " + juce::String (juce::roundToInt (r.settings.predelay)) + " ms";

    const float room = pane.getRight() - b.tickX;
    // The caption fits beside the bracket only with 6 px to spare after the tick.
    b.besideBracket = room >= captionWidth + 6.0f;
    if (b.besideBracket)
    {
        b.textBox = {b.tickX + 5.0f, l.labelRowTop, room, l.labelRowHeight};
        return b;
    }

    // Otherwise the caption is centred over the bracket, in a box at least as wide as caption plus
    // 8 px.
    const float span = std::max (captionWidth + 8.0f, b.tickX - b.left);
    b.textBox = {b.left, l.labelRowTop, span, l.labelRowHeight};
    // The patch hides the bracket and the grid behind the caption; it stops one pixel short of the
    // header's separator, which runs two pixels above the label row.
    b.patch = juce::Rectangle<float> (captionWidth + 8.0f, l.labelRowHeight + 1.0f).withCentre ({b.left + span / 2.0f, 0.0f}).withY (l.labelRowTop - 1.0f);
    return b;
}

Readout readoutFor (const AnalysisResult& r, float decaySeconds, float predelayMs)
{
    // Without a valid result, or with no positive decay in the reference band, MEASURED shows
    // "--".
    const float measured = r.bandDecay[AnalysisResult::referenceBand];
    return {GraphDrawing::formatSeconds (decaySeconds),
            r.valid && measured > 0.0f ? GraphDrawing::formatSeconds (measured) : juce::String ("--"),
            juce::String (juce::roundToInt (predelayMs)) + " ms", earlySpanText (r)};
}
} // namespace ShapeView
