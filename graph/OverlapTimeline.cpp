/*
 * Builds and draws the OVERLAP timeline from a copy of the overlap history. update or build stores
 * the snapshot and geometry, then buildPaths sets the frame step, clears the paths and refills
 * them: reverb area and line, amber runs and their top line, note markers, input line. Entries are
 * right-aligned so the newest frame sits on the plot's right edge whatever the count, and levels
 * map linearly from -60 dB at the bottom to 0 dB at the top. draw only reads what the builders
 * left, filling one amber path per stored run with a cached gradient.
 */
#include "OverlapTimeline.h"

#include "GraphDrawing.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int frames = OverlapHistory::numFrames;
constexpr float audibleDb = -90.0f;       // quieter frames draw nothing
constexpr float inputFallPerFrame = 3.0f; // the input line's peaks fall at most this far per frame
constexpr float narrowestRun = 9.0f;      // amber narrower than this is hard to see
constexpr int markerReachFrames = 200;    // a note is marked if the overlap starts within 4 s
constexpr float dotLength = 3.0f, dotPitch = 6.0f;
constexpr float gradientShare = 0.45f;

float readDb (const std::atomic<float>& entry)
{
    const float v = entry.load (std::memory_order_relaxed);
    return std::isfinite (v) ? v : OverlapHistory::silentDb;
}
} // namespace

void OverlapTimeline::read (const OverlapHistory& history, Snapshot& s)
{
    s.framesPublished = history.framesPublished.load (std::memory_order_acquire);
    // Example: 30 frames published gives 30 entries from frame 0; more than numFrames gives
    // numFrames entries ending at the newest; a negative count gives none.
    s.count = std::clamp (s.framesPublished, 0, frames);
    s.firstFrame = std::max (s.framesPublished - frames, 0);

    for (int e = 0; e < s.count; ++e)
    {
        const auto i = (size_t) OverlapHistory::indexOf (s.firstFrame + e);
        s.dryDb[(size_t) e] = readDb (history.dryDb[i]);
        s.wetDb[(size_t) e] = readDb (history.wetDb[i]);
        s.overlap[(size_t) e] = history.overlap[i].load (std::memory_order_relaxed) != 0;
        s.onset[(size_t) e] = history.onset[i].load (std::memory_order_relaxed) != 0;
    }
}

void OverlapTimeline::update (const OverlapHistory& history, const Geometry& g)
{
    read (history, snapshot);
    geometry = g;
    buildPaths();
}

void OverlapTimeline::build (const Snapshot& s, const Geometry& g)
{
    snapshot = s;
    // A snapshot made elsewhere is clamped so the builders cannot index past the arrays.
    snapshot.count = std::clamp (snapshot.count, 0, frames);
    geometry = g;
    buildPaths();
}

float OverlapTimeline::xOf (int entry) const noexcept
{
    // The last entry, count - 1, lands at x + (frames - 1) * step, the plot's right edge, whatever
    // count is.
    return geometry.plot.getX() + (float) (entry + frames - snapshot.count) * step;
}

float OverlapTimeline::yOf (float db) const noexcept
{
    const auto& p = geometry.plot;
    // Example: -30 dB gives 30 / 60 = 0.5, the middle of the plot; -75 dB clamps to 0, the bottom.
    return p.getBottom() - std::clamp ((db + 60.0f) / 60.0f, 0.0f, 1.0f) * p.getHeight();
}

float OverlapTimeline::amberY (int entry) const noexcept
{
    const float wet = snapshot.wetDb[(size_t) std::clamp (entry, 0, std::max (snapshot.count - 1, 0))];
    return wet <= audibleDb ? geometry.plot.getBottom() : yOf (wet);
}

void OverlapTimeline::buildPaths()
{
    // Set before any builder runs, since xOf uses it.
    step = geometry.plot.getWidth() / (float) (frames - 1);
    for (auto* path : {&reverbFill, &reverbLine, &inputLine, &amberTop, &noteDots, &noteTriangles})
        path->clear();
    numRuns = 0;

    buildReverb();
    buildRuns();
    buildNoteMarkers();
    buildInputLine();
}

// Each stretch of audible reverb becomes one closed sub-path of the fill, dropped to the plot's
// bottom at both ends, and one open sub-path of the line; a frame at or below -90 dB ends the
// stretch.
void OverlapTimeline::buildReverb()
{
    const float bottom = geometry.plot.getBottom();
    bool open = false;
    float firstX = 0.0f, lastX = 0.0f;
    const auto close = [&]
    {
        reverbFill.lineTo (lastX, bottom);
        reverbFill.lineTo (firstX, bottom);
        reverbFill.closeSubPath();
        open = false;
    };

    for (int e = 0; e < snapshot.count; ++e)
    {
        const float wet = snapshot.wetDb[(size_t) e];
        if (wet <= audibleDb)
        {
            if (open)
                close();
            continue;
        }

        const float x = xOf (e), y = yOf (wet);
        if (!open)
        {
            reverbFill.startNewSubPath (x, bottom);
            reverbFill.lineTo (x, y);
            reverbLine.startNewSubPath (x, y);
            firstX = x;
            open = true;
        }
        else
        {
            reverbFill.lineTo (x, y);
            reverbLine.lineTo (x, y);
        }
        lastX = x;
    }
    if (open)
        close();
}

void OverlapTimeline::buildRuns()
{
    const float left = geometry.plot.getX(), right = geometry.plot.getRight();

    // Stops making runs once the array is full; overlap frames after that get no amber.
    for (int e = 0; e < snapshot.count && numRuns < (int) runs.size(); ++e)
    {
        if (!snapshot.overlap[(size_t) e])
            continue;

        auto& run = runs[(size_t) numRuns++];
        run.first = e;
        // Swallows the rest of the consecutive overlap frames; the outer ++e then skips the frame
        // after, which is not overlapping or is past the end.
        while (e + 1 < snapshot.count && snapshot.overlap[(size_t) e + 1])
            ++e;
        run.last = e;

        run.x0 = std::max (xOf (run.first) - step / 2.0f, left);
        run.x1 = std::min (xOf (run.last) + step / 2.0f, right);
        // Example: a one-frame run with a 1.5-pixel step is widened to 9 pixels about its centre;
        // at the plot's edges the clamp can still leave it narrower.
        if (run.x1 - run.x0 < narrowestRun)
        {
            const float c = (run.x0 + run.x1) / 2.0f;
            run.x0 = std::max (c - narrowestRun / 2.0f, left);
            run.x1 = std::min (c + narrowestRun / 2.0f, right);
        }

        amberTop.startNewSubPath (run.x0, amberY (run.first));
        run.top = std::min (geometry.plot.getBottom(), amberY (run.first));
        for (int s = run.first; s <= run.last; ++s)
        {
            const float y = amberY (s);
            // Clamped so the top line of a widened or edge-clipped run stays inside the run's own
            // span.
            amberTop.lineTo (std::clamp (xOf (s), run.x0, run.x1), y);
            run.top = std::min (run.top, y);
        }
        amberTop.lineTo (run.x1, amberY (run.last));
    }
}

void OverlapTimeline::runPath (const Run& run, juce::Path& path) const
{
    const float bottom = geometry.plot.getBottom();
    // Rebuilds into the caller's path each time, tracing the same outline as the run's top line
    // and closing it down to the plot's bottom.
    path.clear();
    path.startNewSubPath (run.x0, bottom);
    path.lineTo (run.x0, amberY (run.first));
    for (int s = run.first; s <= run.last; ++s)
        path.lineTo (std::clamp (xOf (s), run.x0, run.x1), amberY (s));
    path.lineTo (run.x1, amberY (run.last));
    path.lineTo (run.x1, bottom);
    path.closeSubPath();
}

void OverlapTimeline::buildNoteMarkers()
{
    const auto& strip = geometry.markerStrip;

    for (int i = 0; i < snapshot.count; ++i)
    {
        if (!snapshot.onset[(size_t) i])
            continue;

        int hit = -1;
        // Scans from the onset frame itself up to 200 frames on and stops at the next onset, so an
        // overlap is credited only to the latest onset before it.
        for (int j = i; j <= i + markerReachFrames && j < snapshot.count; ++j)
        {
            if (j > i && snapshot.onset[(size_t) j])
                break;
            if (snapshot.overlap[(size_t) j])
            {
                hit = j;
                break;
            }
        }
        if (hit < 0)
            continue;

        const float x = xOf (i);
        const float end = amberY (hit) - 4.0f;
        // Dashes of 3 pixels every 6, from just below the strip to 4 pixels above the amber; the
        // last is cut short, and none are drawn if the amber reaches higher than that.
        for (float y = strip.getBottom() + 1.0f; y < end; y += dotPitch)
            noteDots.addRectangle (x - 0.5f, y, 1.0f, std::min (dotLength, end - y));
        // A 10-pixel-wide triangle at the top of the strip, pointing down 8 pixels.
        noteTriangles.addTriangle (x - 5.0f, strip.getY(), x + 5.0f, strip.getY(), x, strip.getY() + 8.0f);
    }
}

void OverlapTimeline::buildInputLine()
{
    float held = audibleDb;
    bool open = false;

    for (int e = 0; e < snapshot.count; ++e)
    {
        const float dry = snapshot.dryDb[(size_t) e];
        if (dry <= audibleDb)
        {
            held = audibleDb;
            open = false;
            continue;
        }

        // The drawn peak falls at most 3 dB per frame: input at -10 then -40 dB draws -10, -13,
        // -16 and so on until it meets the input; a silent frame resets it and breaks the line.
        held = std::max (held - inputFallPerFrame, dry);
        const float x = xOf (e), y = yOf (held);
        if (open)
            inputLine.lineTo (x, y);
        else
            inputLine.startNewSubPath (x, y);
        open = true;
    }
}

void OverlapTimeline::draw (juce::Graphics& g)
{
    if (g.getClipBounds().isEmpty())
        return;

    using namespace GraphDrawing;
    const auto blue = juce::Colour (Colours::blue), amber = juce::Colour (Colours::amber);
    const juce::PathStrokeType thinLine (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    const auto strokeIfAny = [&g] (const juce::Path& path, juce::Colour colour, const juce::PathStrokeType& stroke)
    {
        if (!path.isEmpty())
        {
            g.setColour (colour);
            g.strokePath (path, stroke);
        }
    };
    const auto fillIfAny = [&g] (const juce::Path& path, juce::Colour colour)
    {
        if (!path.isEmpty())
        {
            g.setColour (colour);
            g.fillPath (path);
        }
    };

    fillIfAny (reverbFill, blue.withAlpha (0.28f));
    strokeIfAny (reverbLine, blue.withAlpha (0.85f), thinLine);

    // The gradient is only made anew when the plot's height changes; each run moves it down to its
    // own highest point.
    const float plotHeight = geometry.plot.getHeight();
    // gradientPlotHeight starts at -1, so the first draw always builds the gradient.
    if (plotHeight != gradientPlotHeight)
    {
        amberGradient = juce::ColourGradient (juce::Colour (0xf2e0a13a), 0.0f, 0.0f, juce::Colour (0x00e0a13a), 0.0f, gradientShare * plotHeight, false);
        amberGradient.addColour (gradientShare, juce::Colour (0x99e0a13a));
        gradientPlotHeight = plotHeight;
    }
    for (int r = 0; r < numRuns; ++r)
    {
        const auto& run = runs[(size_t) r];
        runPath (run, amberFill);
        // Both points keep x = 0, so the gradient runs straight down from the run's highest point
        // over 45 % of the plot height.
        amberGradient.point1.y = run.top;
        amberGradient.point2.y = run.top + gradientShare * plotHeight;
        g.setGradientFill (amberGradient);
        g.fillPath (amberFill);
    }

    const juce::PathStrokeType glow (8.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    const juce::PathStrokeType edge (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    // A wide faint stroke first, then the narrow bright edge over it; the markers and input line
    // come after so they stay on top.
    strokeIfAny (amberTop, amber.withAlpha (0.28f), glow);
    strokeIfAny (amberTop, amber.brighter (0.3f), edge);

    fillIfAny (noteDots, juce::Colours::white.withAlpha ((juce::uint8) 128));
    fillIfAny (noteTriangles, juce::Colours::white);
    strokeIfAny (inputLine, juce::Colours::white.withAlpha ((juce::uint8) 230),
                 juce::PathStrokeType (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
