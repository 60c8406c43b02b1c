// The graph's 50 ms tick, called directly, on a real processor and the real analyzer thread.
#include "EditorTestSupport.h"
#include "GraphTestSupport.h"
#include "graph/GraphDrawing.h"
#include "graph/VerbGraphViewTab.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>

using namespace GraphTest;

namespace
{
juce::Rectangle<int> enclosing (juce::Rectangle<float> r) { return r.getSmallestIntegerContainer(); }

/** Pixels that differ between a picture built up by partial repaints and a fresh one. Where a
    clip's edge cuts a semi-transparent stroke the renderer may round its pixels up to two steps
    apart; anything left behind differs by far more. */
int differingPixels (const juce::Image& built, const juce::Image& fresh)
{
    int differing = 0;
    for (int y = 0; y < built.getHeight(); ++y)
        for (int x = 0; x < built.getWidth(); ++x)
        {
            const auto a = built.getPixelAt (x, y), b = fresh.getPixelAt (x, y);
            const auto apart = std::max ({std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue())});
            differing += apart > 2 ? 1 : 0;
        }
    return differing;
}
} // namespace

TEST (GraphToast, OneMovedControlIsNamedForFortyTicks)
{
    Fixture fx;
    fx.settle();
    ASSERT_EQ (fx.graph->getToastTicks(), 0);

    setParameter (*fx.processor, "decay", 2.5f);
    fx.graph->tick();
    EXPECT_EQ (fx.graph->getToastText(), "DECAY  2.50 s");
    EXPECT_EQ (fx.graph->getToastColour(), juce::Colour (0xff4a90e2));
    EXPECT_EQ (fx.graph->getToastTicks(), 39);

    for (int i = 0; i < 38; ++i)
        fx.graph->tick();
    EXPECT_EQ (fx.graph->getToastTicks(), 1);
    fx.graph->tick();
    EXPECT_EQ (fx.graph->getToastTicks(), 0);

    setParameter (*fx.processor, "mix", 0.4f);
    fx.graph->tick();
    EXPECT_TRUE (fx.graph->getToastText().startsWith ("MIX  ")) << fx.graph->getToastText();
    EXPECT_EQ (fx.graph->getToastColour(), juce::Colour (0xffe9608e));
}

TEST (GraphToast, AKnobMovingEveryTickRepaintsTheToastBoxAloneAndLeavesNothingBehind)
{
    // A host automating DECAY moves it on every tick: the toast stays at full strength and only
    // its text changes. Each tick paints exactly what it asked to repaint, as the window does.
    for (const int view : {VerbGraph::overlapView, VerbGraph::toneView})
    {
        SCOPED_TRACE (view);
        Fixture fx (view);
        fx.settle();
        auto image = EditorTest::render (*fx.graph, 1.0f);
        const auto& f = fx.graph->getFrame();
        const auto whole = enclosing (f.graphArea);
        const auto box = enclosing (GraphDrawing::toastBox (f.graphArea).expanded (1.0f));

        int boxOnly = 0;
        for (int step = 0; step < 60; ++step)
        {
            // Up to 45 ticks of automation, then the toast fades out and is gone.
            if (step < 45)
                setParameter (*fx.processor, "decay", 1.0f + 0.1f * (float) step);
            const auto generation = fx.graph->getShownGeneration();
            const auto& report = fx.graph->tick();
            const bool steady = step > 0 && step < 45;
            const bool newResult = fx.graph->getShownGeneration() != generation;

            juce::RectangleList<int> asked;
            for (int i = 0; i < report.numRepaints; ++i)
                asked.add (report.repaints[(size_t) i]);
            if (steady && !newResult)
            {
                EXPECT_FALSE (asked.containsRectangle (whole)) << "step " << step;
            }
            if (steady && repainted (report, box) && !asked.containsRectangle (whole))
                ++boxOnly;
            if (step >= 45)
            {
                EXPECT_TRUE (asked.containsRectangle (whole)) << "the fading frame, step " << step;
            }

            if (!asked.isEmpty())
            {
                juce::Graphics g (image);
                g.reduceClipRegion (asked);
                fx.graph->paint (g);
            }

            if (step == 44) // the last tick of automation: the toast at full strength
            {
                EditorTest::savePicture (image, juce::String ("toast-automated-view-") + juce::String (view));
                EXPECT_EQ (differingPixels (image, EditorTest::render (*fx.graph, 1.0f)), 0);
            }
        }

        // In OVERLAP nothing else changes without audio; in TONE a new measurement repaints all.
        if (view == VerbGraph::overlapView)
            EXPECT_EQ (boxOnly, 44);
        else
            EXPECT_GT (boxOnly, 0);

        const auto fresh = EditorTest::render (*fx.graph, 1.0f);
        EditorTest::savePicture (image, juce::String ("toast-faded-view-") + juce::String (view));
        EXPECT_EQ (differingPixels (image, fresh), 0);
    }
}

TEST (GraphToast, SeveralControlsMovedInOneTickShowNoToast)
{
    Fixture fx;
    fx.settle();
    setParameter (*fx.processor, "decay", 4.0f);
    fx.graph->tick();
    ASSERT_GT (fx.graph->getToastTicks(), 0);

    // A preset load moves several at once, also over a toast that is still showing.
    setParameter (*fx.processor, "size", 0.9f);
    setParameter (*fx.processor, "lowcut", 300.0f);
    fx.graph->tick();
    EXPECT_EQ (fx.graph->getToastTicks(), 0);

    // Changes below the threshold do not count.
    auto* decay = fx.processor->parameters.getParameter ("decay");
    decay->setValueNotifyingHost (decay->getValue() + 1.0e-7f);
    fx.graph->tick();
    EXPECT_EQ (fx.graph->getToastTicks(), 0);
}

TEST (GraphTimer, TickWhileNotOnScreenDoesNothingAtAll)
{
    Fixture fx (1);
    fx.graph->setVisible (false);
    setParameter (*fx.processor, "decay", 3.0f);
    fx.processor->graphView = 2;
    play (*fx.processor, 0.5, true);

    for (int i = 0; i < 5; ++i)
    {
        const auto& report = fx.graph->tick();
        EXPECT_EQ (report.numRepaints, 0);
        EXPECT_FALSE (report.requestPosted);
    }
    EXPECT_EQ (fx.graph->getRequestsPosted(), 0);
    EXPECT_EQ (fx.graph->getToastTicks(), 0);
    EXPECT_TRUE (fx.graph->getTab (1).selected);                 // not synced to the processor's view either
    EXPECT_FALSE (fx.graph->getOverlapDisplay().hasPlayingData); // nor the overlap statistics

    // Back on screen, the change that happened meanwhile is seen.
    fx.graph->setVisible (true);
    const auto& report = fx.graph->tick();
    EXPECT_TRUE (report.requestPosted);
    EXPECT_EQ (fx.graph->getToastText(), "DECAY  3.00 s");
    EXPECT_TRUE (fx.graph->getTab (2).selected);
    EXPECT_TRUE (fx.graph->getOverlapDisplay().hasPlayingData);
}

TEST (GraphRequests, PostedOnlyWhenTheMeasuredSettingsChange)
{
    Fixture fx (1);
    fx.graph->tick();
    EXPECT_EQ (fx.graph->getRequestsPosted(), 1);
    EXPECT_FALSE (fx.graph->lastRequestWasFull());

    for (int i = 0; i < 200; ++i)
        EXPECT_FALSE (fx.graph->tick().requestPosted);

    // DUCK and MIX are not measured (the measurement is of the full, unducked reverb).
    setParameter (*fx.processor, "duck", 0.7f);
    setParameter (*fx.processor, "mix", 0.9f);
    fx.graph->tick();
    EXPECT_EQ (fx.graph->getRequestsPosted(), 1);

    setParameter (*fx.processor, "highdamp", 0.8f);
    fx.graph->tick();
    EXPECT_EQ (fx.graph->getRequestsPosted(), 2);

    // SHAPE to TONE needs the tone analysis; TONE back to SHAPE has all it needs.
    fx.graph->selectView (2);
    EXPECT_TRUE (fx.graph->tick().requestPosted);
    EXPECT_TRUE (fx.graph->lastRequestWasFull());
    fx.graph->selectView (1);
    EXPECT_FALSE (fx.graph->tick().requestPosted);

    // OVERLAP posts nothing, and returning to SHAPE with unchanged settings posts nothing.
    fx.graph->selectView (0);
    setParameter (*fx.processor, "size", 0.1f);
    fx.graph->tick();
    fx.graph->selectView (1);
    fx.graph->tick();
    EXPECT_EQ (fx.graph->getRequestsPosted(), 4); // the moved SIZE, once SHAPE is back
    fx.graph->tick();
    EXPECT_EQ (fx.graph->getRequestsPosted(), 4);
}

TEST (GraphRequests, TheRealAnalyzerDeliversAFullResultToTheToneView)
{
    juce::WaitableEvent analyzerSlept;
    Fixture fx (1, signallingHooks (&analyzerSlept, nullptr));
    fx.graph->tick();
    fx.graph->selectView (2);
    fx.graph->tick();

    // The analyzer sleeps after every step of its work; each time, the graph's tick looks for a result.
    for (int i = 0; i < 2000 && !(fx.graph->getShownResult().full && fx.graph->getShownResult().valid); ++i)
    {
        ASSERT_TRUE (analyzerSlept.wait (60000));
        const auto& report = fx.graph->tick();
        if (report.numRepaints > 0 && fx.graph->getShownGeneration() > 0)
        {
            EXPECT_TRUE (repainted (report, enclosing (fx.graph->getFrame().graphArea)));
        }
    }
    const auto& result = fx.graph->getShownResult();
    ASSERT_TRUE (result.full);
    EXPECT_FALSE (result.spectrumHz.empty());
    EXPECT_EQ (result.settings.mix, 1.0f);
    EXPECT_EQ (result.settings.duck, 0.0f);
    EXPECT_EQ (result.settings.decay, fx.processor->makeEngineSettings().decay);
}

TEST (GraphRepaints, NewOverlapFramesRepaintTheTimelineOnlyAndAToastTheWholeGraphArea)
{
    Fixture fx (0);
    play (*fx.processor, 0.5, true);
    fx.settle();
    EXPECT_EQ (fx.graph->tick().numRepaints, 0); // nothing new

    const auto& f = fx.graph->getFrame();
    const auto timeline = enclosing (f.markerStrip.getUnion (f.plotArea));

    play (*fx.processor, 0.1, true);
    auto report = fx.graph->tick();
    EXPECT_TRUE (repainted (report, timeline));
    EXPECT_FALSE (repainted (report, enclosing (f.graphArea)));
    for (int i = 0; i < report.numRepaints; ++i)
        EXPECT_FALSE (report.repaints[(size_t) i].intersects (enclosing (f.headerArea))) << report.repaints[(size_t) i].toString();

    // Silence that has died away: the count moves but nothing is drawn differently.
    play (*fx.processor, 12.0, false);
    fx.settle();
    play (*fx.processor, 0.1, false);
    EXPECT_FALSE (repainted (fx.graph->tick(), timeline));

    // A DECAY move: the toast covers the graph area, and the DECAY readout row changes.
    setParameter (*fx.processor, "decay", 2.2f);
    report = fx.graph->tick();
    EXPECT_TRUE (repainted (report, enclosing (f.graphArea)));
    const auto decayRow = GraphLayout::overlapRowsFor (f.readoutArea).decay.expanded (3.0f);
    EXPECT_TRUE (repainted (report, enclosing (decayRow)));
    EXPECT_FALSE (repainted (report, enclosing (f.readoutArea)));
}

TEST (GraphRepaints, MeasuredViewsRepaintTheWholeGraphAreaAndReadout)
{
    Fixture fx (2);
    fx.settle();
    fx.graph->selectView (1);
    fx.graph->tick();
    setParameter (*fx.processor, "predelay", 80.0f);
    const auto report = fx.graph->tick();
    EXPECT_TRUE (repainted (report, enclosing (fx.graph->getFrame().graphArea)));   // the toast
    EXPECT_TRUE (repainted (report, enclosing (fx.graph->getFrame().readoutArea))); // SHAPE shows PRE-DELAY there
}

// While audio plays the overlap statistics keep changing, but SHAPE and TONE do not show them.
// A moved knob repaints a readout at once only where it is shown (DECAY and PRE-DELAY in SHAPE);
// TONE's readout waits for the measurement of the new settings.
TEST (GraphRepaints, AMeasuredViewRepaintsItsReadoutOnlyWhenWhatItShowsChanges)
{
    for (const int view : {VerbGraph::shapeView, VerbGraph::toneView})
    {
        SCOPED_TRACE (view);
        juce::WaitableEvent slept;
        juce::WaitableEvent release{true}; // stays open: every held measurement goes on once released
        auto hold = std::make_shared<std::atomic<bool>> (false);
        auto hooks = restedHooks (slept);
        hooks.onFullMeasurementStart = [hold, &release]
        {
            if (hold->load())
                release.wait (60000);
        };
        Fixture fx (view, hooks);
        const juce::ScopeGuard releaseOnExit{[&release]
                                             { release.signal(); }};
        ASSERT_TRUE (waitForMeasurement (fx, slept));
        for (int i = 0; i < 40; ++i)
            fx.graph->tick(); // the toast of the settings has faded
        hold->store (true);   // no new result can arrive from here on

        const auto readout = enclosing (fx.graph->getFrame().readoutArea);
        int readoutRepaints = 0;
        for (int i = 0; i < 60; ++i)
        {
            play (*fx.processor, 0.05, (i / 6) % 2 == 0);
            readoutRepaints += repainted (fx.graph->tick(), readout) ? 1 : 0;
        }
        EXPECT_EQ (readoutRepaints, 0);
        EXPECT_TRUE (fx.graph->getOverlapDisplay().hasPlayingData); // what the OVERLAP readout shows did change
        EXPECT_TRUE (fx.graph->getOverlapDisplay().levelShown);

        setParameter (*fx.processor, "decay", 2.5f);
        EXPECT_EQ (repainted (fx.graph->tick(), readout), view == VerbGraph::shapeView);
        setParameter (*fx.processor, "predelay", 90.0f);
        EXPECT_EQ (repainted (fx.graph->tick(), readout), view == VerbGraph::shapeView);
        for (int i = 0; i < 5; ++i)
            EXPECT_FALSE (repainted (fx.graph->tick(), readout));
    }
}

TEST (GraphTooltips, ReadoutTooltipOnlyOverTheReadoutWhileAPercentageIsShown)
{
    Fixture fx (0);
    const auto& f = fx.graph->getFrame();
    const auto inReadout = f.readoutArea.getCentre();
    const auto inGraph = f.graphArea.getCentre();
    const auto overlapTooltip = fx.graph->getTooltip();
    ASSERT_TRUE (overlapTooltip.contains (juce::CharPointer_UTF8 (u8"白＝入ってきた音")));

    fx.settle();
    EXPECT_EQ (fx.graph->tooltipAt (inReadout), overlapTooltip); // nothing played yet

    play (*fx.processor, 1.0, true); // one long tone: nothing runs into a next note
    fx.settle();
    ASSERT_TRUE (fx.graph->getOverlapDisplay().percentShown);
    EXPECT_EQ (fx.graph->tooltipAt (inReadout), VerbGraph::overlapReadoutTooltip (0.0f));
    EXPECT_EQ (fx.graph->tooltipAt (inGraph), overlapTooltip);

    fx.graph->selectView (1);
    EXPECT_TRUE (fx.graph->tooltipAt (inReadout).contains ("PRE-DELAY"));
}
