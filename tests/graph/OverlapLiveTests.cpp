// The OVERLAP view on live data: the real engine's history, a writer thread beside the reader,
// and the readout's smoothing over time.
#include "EditorTestSupport.h"
#include "GraphTestSupport.h"
#include "graph/OverlapView.h"

#include <atomic>
#include <random>
#include <thread>

using namespace GraphTest;

namespace
{
const OverlapTimeline::Geometry geometry{{40, 49, 496, 203}, {40, 38, 496, 11}};

// Everything the timeline builds lies in the plot or the marker strip above it; the note
// triangles may reach 5 pixels past its sides.
bool inside (const OverlapTimeline& t)
{
    const auto area = geometry.plot.getUnion (geometry.markerStrip).expanded (0.51f);
    for (const auto* path : {&t.getReverbFill(), &t.getReverbLine(), &t.getInputLine(), &t.getAmberTopLine(), &t.getNoteDots()})
        if (!path->isEmpty() && !area.contains (path->getBounds()))
            return false;
    if (!t.getNoteTriangles().isEmpty() && !area.expanded (5.0f, 0.0f).contains (t.getNoteTriangles().getBounds()))
        return false;
    for (int r = 0; r < t.getNumRuns(); ++r)
        if (t.getRun (r).x0 < geometry.plot.getX() || t.getRun (r).x1 > geometry.plot.getRight())
            return false;
    return true;
}

OverlapView::Readout readoutOf (const VerbGraph& graph) { return OverlapView::readoutFor (graph.getOverlapDisplay(), 1.8f); }
} // namespace

// The reader loop counts failures into integers rather than asserting inside it, so the test
// always reaches the stop and join below, whatever the timeline or display produce.
TEST (OverlapLive, TornReadsBesideAWriterNeverDrawGarbage)
{
    OverlapHistory history;
    std::atomic<bool> stop{false};
    juce::WaitableEvent filled;

    // The writer publishes frames as fast as it can, with values no engine writes.
    std::thread writer ([&]
                        {
                            // The fixed seed repeats the same levels and flags on every run; only
                            // how the two threads interleave varies.
                            std::mt19937 random (7);
                            std::uniform_real_distribution<float> level (-300.0f, 100.0f);
                            // NaN, both infinities and a huge finite value, none of which a real
                            // level would be.
                            const float odd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                                 -std::numeric_limits<float>::infinity(), 1.0e30f};
                            for (int32_t frame = 0; !stop.load(); ++frame)
                            {
                                // Every 97th frame takes an odd value, cycling through the four:
                                // frame 0 gives NaN, frame 97 +infinity, frame 194 -infinity,
                                // frame 291 1e30. Wet uses 89 so the two seldom coincide, though
                                // frame 0 hits both.
                                const float dry = frame % 97 == 0 ? odd[(frame / 97) % 4] : level (random);
                                const float wet = frame % 89 == 0 ? odd[(frame / 89) % 4] : level (random);
                                // The two flags are random, with odds of one in three and one in
                                // five.
                                history.store (frame, dry, wet, random() % 3 == 0, random() % 5 == 0);
                                // The frame > 0 guard keeps markOverlap from ever being given -1.
                                if (frame > 0 && random() % 4 == 0)
                                    history.markOverlap (frame - 1);
                                // Publishing frame + 1 after storing frame is what makes that
                                // frame visible to the reader.
                                history.publish (frame + 1);
                                // Signalling only after 2 * numFrames frames means the reader
                                // starts on a history that has already wrapped and is being
                                // overwritten.
                                if (frame == 2 * OverlapHistory::numFrames)
                                    filled.signal();
                            } });

    // If the writer never gets that far within 10 s, the loop is skipped and the ASSERT after the
    // join fails.
    const bool wroteEnough = filled.wait (10000);
    int outside = 0, badShares = 0, badLevels = 0;
    OverlapTimeline timeline;
    OverlapDisplay display;
    // 560 x 260 holds the whole geometry, whose plot ends at x 536 and y 252.
    juce::Image image (juce::Image::ARGB, 560, 260, true, juce::SoftwareImageType());
    for (int pass = 0; wroteEnough && pass < 300; ++pass)
    {
        timeline.update (history, geometry);
        outside += inside (timeline) ? 0 : 1;
        display.update (history);
        // Written as a negated range test so that NaN, which fails both comparisons, also counts
        // as bad.
        badShares += display.percentShown && !(display.percentValue >= 0.0f && display.percentValue <= 100.0f) ? 1 : 0;
        badLevels += display.levelShown && !std::isfinite (display.levelValue) ? 1 : 0;
        // Drawing on every tenth pass only, 30 draws in all, still runs the drawing code against
        // torn data.
        if (pass % 10 == 0)
        {
            juce::Graphics g (image);
            timeline.draw (g);
        }
    }
    // Stop and join before any ASSERT: ASSERT_TRUE returns from the test, and a std::thread
    // destroyed while still joinable calls std::terminate.
    stop = true;
    writer.join();

    ASSERT_TRUE (wroteEnough);
    EXPECT_EQ (outside, 0);
    EXPECT_EQ (badShares, 0);
    EXPECT_EQ (badLevels, 0);
}

TEST (OverlapLive, RealProcessorPlayedOnAnotherThreadWhileTheGraphTicksAndPaints)
{
    Fixture fx (VerbGraph::overlapView);
    setParameter (*fx.processor, "decay", 4.0f);
    setParameter (*fx.processor, "mix", 50.0f);
    std::atomic<bool> stop{false};
    juce::WaitableEvent played;

    std::thread audio ([&]
                       {
                           // The audio thread replays the phrase until told to stop, so ticks and
                           // paints below always overlap live writes.
                           for (int round = 0; !stop.load(); ++round)
                           {
                               playPhrase (*fx.processor);
                               if (round == 0)
                                   played.signal();
                           } });

    const bool playedOnce = played.wait (60000);
    int outside = 0;
    // 40 ticks and renders run on this thread while the other keeps writing the history.
    for (int i = 0; playedOnce && i < 40; ++i)
    {
        fx.graph->tick();
        EditorTest::render (*fx.graph, 1.0f);
        outside += inside (fx.graph->getTimeline()) ? 0 : 1;
    }
    stop = true;
    audio.join();

    ASSERT_TRUE (playedOnce);
    EXPECT_EQ (outside, 0);
    EXPECT_TRUE (fx.graph->getOverlapDisplay().hasPlayingData);
}

TEST (OverlapLive, WaitingForAudioAfterEightSecondsWithoutPlaying)
{
    Fixture fx (VerbGraph::overlapView);
    // Before any audio has played, the readout starts out waiting.
    fx.settle();
    EXPECT_EQ (readoutOf (*fx.graph).verdict1.first, "Waiting for audio");

    // A constant tone: one onset, nothing runs into anything, 0 % in green.
    play (*fx.processor, 2.0, true);
    fx.settle();
    auto readout = readoutOf (*fx.graph);
    EXPECT_EQ (readout.number, "0");
    EXPECT_EQ (readout.colour, juce::Colour (0xff4fbf6b));
    EXPECT_EQ (readout.verdict1.second, "covers the reverb");
    int onsets = 0;
    const auto& history = fx.processor->getOverlapHistory();
    // A two-second constant tone leaves exactly one onset anywhere in the history.
    for (int i = 0; i < OverlapHistory::numFrames; ++i)
        onsets += history.onset[(size_t) i].load();
    EXPECT_EQ (onsets, 1);

    // Just under eight seconds of silence: the last played frames still count.
    play (*fx.processor, 7.9, false);
    fx.settle();
    EXPECT_EQ (readoutOf (*fx.graph).number, "0");

    // A further 0.2 s takes the silence to 8.1 s, past the eight-second limit, and one tick is
    // enough for the readout to drop to "--".
    play (*fx.processor, 0.2, false);
    fx.graph->tick();
    readout = readoutOf (*fx.graph);
    EXPECT_EQ (readout.number, "--");
    EXPECT_EQ (readout.verdict1.first, "Waiting for audio");
    EXPECT_FALSE (fx.graph->getOverlapDisplay().hasPlayingData);
}

TEST (OverlapLive, SubStepsAlternateOneAndTwoAndEightAreAveraged)
{
    OverlapHistory history;
    for (int s = 0; s < 100; ++s)
        history.store (s, -20.0f, -30.0f, s < 10, false);
    // All 100 frames are published; 10 of them carry the flag, hence 10 %.
    history.publish (100);

    OverlapDisplay display;
    display.update (history); // one sub-step: shown at once
    ASSERT_FLOAT_EQ (display.percentValue, 10.0f);
    EXPECT_EQ (display.percentCount, 0);

    // Then 2, 1, 2, 1, 2 sub-steps: the eighth one shows the mean of the eight.
    for (int s = 0; s < 100; ++s)
        history.store (s, -20.0f, -30.0f, s < 30, false);
    // The new 30 % data is counted but not shown: counts grow 2, 3, 5, 6 as the sub-steps come 2,
    // 1, 2, 1, while the value stays at 10.
    for (int expected : {2, 3, 5, 6})
    {
        display.update (history);
        EXPECT_EQ (display.percentCount, expected);
        EXPECT_FLOAT_EQ (display.percentValue, 10.0f);
    }
    // Two more sub-steps make eight, so the count resets and the mean of the eight 30 % readings
    // is shown.
    display.update (history);
    EXPECT_EQ (display.percentCount, 0);
    EXPECT_FLOAT_EQ (display.percentValue, 30.0f);
    EXPECT_DOUBLE_EQ (display.subStepAccumulator, 0.0); // six ticks of 1.5 are exactly nine sub-steps
}

TEST (OverlapLive, TimelineOnlyRepaintsLeaveNothingBehind)
{
    Fixture fx (VerbGraph::overlapView);
    setParameter (*fx.processor, "decay", 4.0f);
    setParameter (*fx.processor, "mix", 50.0f);
    playPhrase (*fx.processor);
    playPhrase (*fx.processor); // the history is full, notes scroll off the left edge
    fx.settle();
    auto image = EditorTest::render (*fx.graph, 1.0f);

    // The notes move on; only the timeline is repainted, as the timer asks while audio plays.
    const auto& f = fx.graph->getFrame();
    // The clip is the strip and plot together, widened to whole pixels so no partly covered edge
    // pixel is left unpainted.
    const auto timeline = f.markerStrip.getUnion (f.plotArea).getSmallestIntegerContainer();
    for (int step = 0; step < 10; ++step)
    {
        // Alternating 0.33 s of playing and silence keeps the notes and history moving between
        // repaints.
        play (*fx.processor, 0.33, step % 2 == 0);
        fx.graph->tick();
        juce::Graphics g (image);
        // Each repaint lands on the old image through this clip only, as a timer-driven timeline
        // repaint would.
        g.reduceClipRegion (timeline);
        fx.graph->paint (g);
    }

    const auto fresh = EditorTest::render (*fx.graph, 1.0f);
    EditorTest::savePicture (image, "view-overlap-after-timeline-repaints");
    int differing = 0;
    // Only pixels left of the readout area are compared, over the full height; they must match a
    // fresh full render exactly.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < (int) f.readoutArea.getX(); ++x)
            differing += image.getPixelAt (x, y) != fresh.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0);
}
