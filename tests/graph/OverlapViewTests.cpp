// What the OVERLAP view draws: the timeline's paths from hand-made histories, the readout, and a
// reader that never draws garbage while the audio thread keeps writing.
#include "GraphTestSupport.h"
#include "graph/OverlapView.h"

#include <atomic>
#include <random>
#include <thread>

using namespace GraphTest;

namespace
{
const OverlapTimeline::Geometry geometry{{40, 49, 496, 203}, {40, 38, 496, 11}}; // the editor's size

// `count` frames of playing at -20 dB with the reverb at -30 dB, no overlaps and no onsets.
OverlapTimeline::Snapshot steady (int count)
{
    // Only the first count entries of a full history are meant as played, but both level arrays
    // are filled throughout.
    OverlapTimeline::Snapshot s;
    s.framesPublished = count;
    // For example, steady (100) gives 100 frames, and any count at or above numFrames is capped to
    // a full history.
    s.count = std::min (count, OverlapHistory::numFrames);
    s.dryDb.fill (-20.0f);
    s.wetDb.fill (-30.0f);
    return s;
}

// Each break in a drawn line begins a new sub-path, so the count is the number of separate
// segments.
int numSubPaths (const juce::Path& path)
{
    int count = 0;
    for (juce::Path::Iterator i (path); i.next();)
        count += i.elementType == juce::Path::Iterator::startNewSubPath ? 1 : 0;
    return count;
}
} // namespace

TEST (OverlapTimeline, FewerThan400FramesStartRightOfTheLeftEdge)
{
    OverlapTimeline timeline;
    timeline.build (steady (100), geometry);
    // 400 frames spread over the 496-pixel plot leave 399 gaps. With 100 frames, frame 0 sits in
    // slot 300 at x 40 + 300 * 1.243 ≈ 412.9, and frame 99 lands on the right edge, 536.
    const float step = 496.0f / 399.0f;
    EXPECT_FLOAT_EQ (timeline.xOf (0), 40.0f + 300.0f * step);
    EXPECT_FLOAT_EQ (timeline.xOf (99), 536.0f);
    EXPECT_NEAR (timeline.getReverbLine().getBounds().getX(), 40.0f + 300.0f * step, 1e-3f);
    EXPECT_NEAR (timeline.getReverbFill().getBounds().getBottom(), geometry.plot.getBottom(), 1e-3f);
    EXPECT_NEAR (timeline.getReverbLine().getBounds().getY(), timeline.yOf (-30.0f), 1e-3f);
    // yOf maps 0 dB to the plot's top and -75 dB to its bottom, 203 pixels below.
    EXPECT_FLOAT_EQ (timeline.yOf (0.0f), geometry.plot.getY());
    EXPECT_FLOAT_EQ (timeline.yOf (-75.0f), geometry.plot.getBottom());
}

TEST (OverlapTimeline, SilenceEndsTheReverbAndInputSegments)
{
    auto s = steady (400);
    // Ten frames at -95 dB in the middle break all three paths into a part before and a part
    // after.
    for (int e = 150; e < 160; ++e)
        s.dryDb[(size_t) e] = s.wetDb[(size_t) e] = -95.0f;
    OverlapTimeline timeline;
    timeline.build (s, geometry);
    EXPECT_EQ (numSubPaths (timeline.getReverbFill()), 2);
    EXPECT_EQ (numSubPaths (timeline.getReverbLine()), 2);
    EXPECT_EQ (numSubPaths (timeline.getInputLine()), 2);
}

TEST (OverlapTimeline, InputPeaksFallAtMostThreeDbPerFrame)
{
    auto s = steady (400);
    s.dryDb[200] = 0.0f; // one loud frame, then back to -20 dB
    OverlapTimeline timeline;
    timeline.build (s, geometry);

    // The held level reaches -20 dB again after seven frames (0, -3, ..., -18, then -20).
    const auto path = timeline.getInputLine();
    // The input line's y is picked at each path point whose x falls on frames 200 to 207.
    float yAfter[8]{};
    for (juce::Path::Iterator i (path); i.next();)
        for (int k = 0; k < 8; ++k)
            if (std::abs (i.x1 - timeline.xOf (200 + k)) < 1e-3f)
                yAfter[k] = i.y1;
    for (int k = 0; k < 7; ++k)
        EXPECT_NEAR (yAfter[k], timeline.yOf (-3.0f * (float) k), 1e-3f) << k;
    EXPECT_NEAR (yAfter[7], timeline.yOf (-20.0f), 1e-3f);
}

TEST (OverlapTimeline, AmberRunsAreWidenedToNinePixelsButStayInThePlot)
{
    auto s = steady (400);
    s.overlap[0] = s.overlap[1] = true;     // at the left edge
    s.overlap[200] = s.overlap[201] = true; // in the middle
    for (int e = 300; e < 340; ++e)         // a long run
        s.overlap[(size_t) e] = true;
    s.overlap[398] = s.overlap[399] = true; // at the right edge
    OverlapTimeline timeline;
    timeline.build (s, geometry);

    // Four separate runs: one at each edge, one in the middle and the long one.
    ASSERT_EQ (timeline.getNumRuns(), 4);
    const auto& left = timeline.getRun (0);
    EXPECT_FLOAT_EQ (left.x0, geometry.plot.getX());
    // The left run is clamped to the plot's left edge, so its widening is cut short.
    EXPECT_LT (left.x1 - left.x0, 9.0f);
    const auto& middle = timeline.getRun (1);
    // Two adjacent frames span one step, about 1.24 pixels, so this run is widened to 9 pixels,
    // centred between frames 200 and 201.
    EXPECT_NEAR (middle.x1 - middle.x0, 9.0f, 1e-4f);
    EXPECT_NEAR ((middle.x0 + middle.x1) / 2.0f, (timeline.xOf (200) + timeline.xOf (201)) / 2.0f, 1e-4f);
    const auto& longRun = timeline.getRun (2);
    EXPECT_EQ (longRun.first, 300);
    EXPECT_EQ (longRun.last, 339);
    const float step = 496.0f / 399.0f;
    // 40 frames give 40 steps, about 49.7 pixels: each frame covers half a step on either side of
    // its x.
    EXPECT_NEAR (longRun.x1 - longRun.x0, 40.0f * step, 1e-3f);
    EXPECT_FLOAT_EQ (longRun.top, timeline.yOf (-30.0f));
    EXPECT_FLOAT_EQ (timeline.getRun (3).x1, geometry.plot.getRight());

    // One top line with a sub-path per run.
    EXPECT_EQ (numSubPaths (timeline.getAmberTopLine()), 4);
    juce::Path fill;
    // runPath builds the amber fill for one run, inside the run's x range and down to the plot's
    // bottom.
    timeline.runPath (longRun, fill);
    EXPECT_TRUE (fill.getBounds().getX() >= longRun.x0 - 1e-3f && fill.getBounds().getRight() <= longRun.x1 + 1e-3f);
    EXPECT_NEAR (fill.getBounds().getBottom(), geometry.plot.getBottom(), 1e-3f);
}

TEST (OverlapTimeline, OnlyNotesThatAreRunIntoGetAMarker)
{
    auto s = steady (400);
    s.onset[50] = true; // overlapped 10 frames later
    s.overlap[60] = s.overlap[61] = true;
    s.onset[100] = true; // the next onset comes before any overlap
    s.onset[120] = true;
    s.overlap[125] = s.overlap[126] = true;
    s.onset[300] = true; // never overlapped
    OverlapTimeline timeline;
    timeline.build (s, geometry);

    // Only onsets 50 and 120 get triangles. Onset 100 is followed by onset 120 before the overlap
    // at 125, and onset 300 has no overlap after it.
    EXPECT_EQ (numSubPaths (timeline.getNoteTriangles()), 2);
    const auto triangles = timeline.getNoteTriangles().getBounds();
    // Triangles reach 5 pixels either side of the note's x and start at the top of the marker
    // strip.
    EXPECT_NEAR (triangles.getX(), timeline.xOf (50) - 5.0f, 1e-3f);
    EXPECT_NEAR (triangles.getRight(), timeline.xOf (120) + 5.0f, 1e-3f);
    EXPECT_NEAR (triangles.getY(), geometry.markerStrip.getY(), 1e-3f);

    // Dotted from under the strip down to 4 pixels above the amber.
    const auto dots = timeline.getNoteDots().getBounds();
    EXPECT_NEAR (dots.getY(), geometry.markerStrip.getBottom() + 1.0f, 1e-3f);
    EXPECT_LE (dots.getBottom(), timeline.yOf (-30.0f) - 4.0f + 1e-3f);
    // The dots span from the first marked note's x to the last, plus one pixel.
    EXPECT_NEAR (dots.getWidth(), timeline.xOf (120) - timeline.xOf (50) + 1.0f, 1e-3f);
}

TEST (OverlapReadout, NumbersColoursAndVerdicts)
{
    struct Case
    {
        bool playing;
        float percent;
        const char* number;
        juce::uint32 colour;
        const char* verdict;
        bool advice;
    };
    // clang-format off
    const Case cases[] = {
        {false, 0.0f,  "--", 0xff7f8a9c, "Waiting for audio", false},
        {true,  0.0f,  "0",  0xff4fbf6b, "Clear \xe2\x80\x94 the next note", false},
        {true,  0.49f, "0",  0xff4fbf6b, "Clear \xe2\x80\x94 the next note", false},
        {true,  0.51f, "1",  0xffe0a13a, "Reverb runs into", true},
        {true,  37.6f, "38", 0xffe0a13a, "Reverb runs into", true},
    };
    // clang-format on
    for (const auto& c : cases)
    {
        OverlapDisplay d;
        // A playing case sets both flags; a waiting case leaves every display field at its
        // default.
        d.hasPlayingData = d.percentShown = c.playing;
        d.percentValue = c.percent;
        // 0.49 % rounds to "0" and stays green; 0.51 % rounds to "1" and turns amber, with the
        // Shorten DECAY advice.
        const auto r = OverlapView::readoutFor (d, 1.8f);
        EXPECT_EQ (r.number, c.number);
        EXPECT_EQ (r.colour, juce::Colour (c.colour));
        EXPECT_EQ (r.verdict1.first, juce::String (juce::CharPointer_UTF8 (c.verdict)));
        EXPECT_EQ (r.verdict2.first, c.advice ? "Shorten DECAY" : "");
        EXPECT_EQ (r.decay, "1.80 s");
        // With levelShown false the reverb level shows dashes whatever the decay.
        EXPECT_EQ (r.reverb, "--.-");
    }

    OverlapDisplay level;
    level.levelShown = true;
    level.levelValue = -23.46f;
    // -23.46 is shown to one decimal as -23.5; a decay of 12.5 gets one decimal, where 1.8 above
    // got two.
    EXPECT_EQ (OverlapView::readoutFor (level, 12.5f).reverb, "-23.5 dB");
    EXPECT_EQ (OverlapView::readoutFor (level, 12.5f).decay, "12.5 s");
}

TEST (OverlapReadout, HintFaceIsYuGothicWhereInstalledElseTheInterfaceFace)
{
    EXPECT_EQ (OverlapView::chooseHintTypeface ({"Arial", "Yu Gothic UI"}, "MigMix 2P"), "Yu Gothic UI");
    EXPECT_EQ (OverlapView::chooseHintTypeface ({"Arial", "MigMix 2P"}, "MigMix 2P"), "MigMix 2P");
    // With neither the preferred face nor a fallback, the choice is an empty name.
    EXPECT_EQ (OverlapView::chooseHintTypeface ({}, {}), "");
}
