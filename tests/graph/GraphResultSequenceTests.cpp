// What the measured views show, result after result, as the real analyzer delivers them: the
// SHAPE measurement shown in TONE until the tone analysis arrives, and previews during a move
// followed by the final result. Pictures of the frames in between are saved for a person to
// look at.
#include "EditorTestSupport.h"
#include "GraphTestSupport.h"
#include "editor/InterfaceTypeface.h"
#include "graph/GraphDrawing.h"
#include "graph/PreviewMerge.h"
#include "graph/ToneView.h"

#include <atomic>
#include <memory>

using namespace GraphTest;

namespace
{
// The verdict blocks of the TONE readout, under the three ring times and their caption.
juce::Rectangle<int> verdictArea (const VerbGraph& graph)
{
    const auto r = graph.getFrame().readoutArea;
    return juce::Rectangle<float> (r.getX() + 10.0f, r.getY() + 124.0f, r.getWidth() - 20.0f, 80.0f).toNearestInt();
}

int colouredPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    const int green = EditorTest::countPixels (image, juce::Colour (GraphDrawing::Colours::green), 40, area);
    return green + EditorTest::countPixels (image, juce::Colour (GraphDrawing::Colours::amber), 40, area);
}

// Ticks the graph, each time the analyzer has slept, until `done` holds; false after a minute.
template <typename Condition>
bool tickUntil (Fixture& fx, juce::WaitableEvent& slept, Condition&& done)
{
    for (int i = 0; i < 600; ++i)
    {
        fx.graph->tick();
        if (done (fx.graph->getShownResult()))
            return true;
        slept.wait (100);
    }
    return false;
}

void expectSameMeasurement (const AnalysisResult& a, const AnalysisResult& b)
{
    EXPECT_EQ (a.valid, b.valid);
    EXPECT_EQ (a.full, b.full);
    EXPECT_EQ (a.preview, b.preview);
    EXPECT_EQ (a.hasEarly, b.hasEarly);
    EXPECT_EQ (a.lengthSeconds, b.lengthSeconds);
    EXPECT_EQ (a.sampleRate, b.sampleRate);
    EXPECT_EQ (a.peakDb, b.peakDb);
    EXPECT_TRUE (a.earlyEnvelope == b.earlyEnvelope);
    EXPECT_TRUE (a.lateEnvelope == b.lateEnvelope);
    EXPECT_TRUE (a.spectrumHz == b.spectrumHz);
    EXPECT_TRUE (a.spectrumDb == b.spectrumDb);
    EXPECT_TRUE (a.bandDecay == b.bandDecay);
    EXPECT_TRUE (a.bandLevelDb == b.bandLevelDb);
}
} // namespace

// LOW DAMP 0 and a long DECAY are muddy. Measured in SHAPE first, the result has only the mids:
// shown in TONE it must not say "clean" before the tone analysis says "muddy".
TEST (GraphResultSequence, SwitchingFromShapeShowsNoVerdictUntilTheToneAnalysisArrives)
{
    velmor::useInterfaceTypefaceEverywhere();
    juce::WaitableEvent slept;
    juce::WaitableEvent release{true}; // stays open once the first frames are checked
    auto hooks = restedHooks (slept);
    auto fullStarts = std::make_shared<std::atomic<int>> (0);
    hooks.onFullMeasurementStart = [fullStarts, &release]
    {
        if (++*fullStarts == 2)
            release.wait (60000); // the tone analysis waits until the first frames are checked
    };
    Fixture fx (VerbGraph::shapeView, hooks);
    const juce::ScopeGuard releaseOnExit{[&release]
                                         { release.signal(); }};
    setParameter (*fx.processor, "lowdamp", 0.0f);
    setParameter (*fx.processor, "decay", 8.0f);
    fx.settle();
    ASSERT_TRUE (waitForMeasurement (fx, slept));
    ASSERT_FALSE (fx.graph->getShownResult().full);
    for (int i = 0; i < GraphDrawing::toastTicksFull; ++i)
        fx.graph->tick();

    fx.graph->selectView (VerbGraph::toneView);
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE (frame);
        const auto& report = fx.graph->tick();
        EXPECT_EQ (report.requestPosted, frame == 0);
        const auto& shown = fx.graph->getShownResult();
        ASSERT_TRUE (shown.valid);
        ASSERT_FALSE (shown.full);
        const auto readout = ToneView::readoutFor (shown);
        EXPECT_EQ (readout.numVerdictBlocks, 0);
        EXPECT_EQ (readout.lows, "--");
        EXPECT_NE (readout.mids, "--");

        const auto image = EditorTest::render (*fx.graph);
        if (frame == 0)
            EditorTest::savePicture (image, "tone-after-shape-first-frame");
        EXPECT_EQ (colouredPixels (image, verdictArea (*fx.graph)), 0) << "a verdict is drawn";
    }

    release.signal();
    ASSERT_TRUE (tickUntil (fx, slept, [] (const AnalysisResult& r)
                            { return r.full; }));
    const auto readout = ToneView::readoutFor (fx.graph->getShownResult());
    EXPECT_EQ (readout.verdict[0].first, "Lows ring as long");
    const auto image = EditorTest::render (*fx.graph);
    EditorTest::savePicture (image, "tone-after-shape-final");
    EXPECT_GT (EditorTest::countPixels (image, juce::Colour (GraphDrawing::Colours::amber), 40, verdictArea (*fx.graph)), 20);
}

// A HIGH DAMP move in TONE: the half-rate previews keep the top of the spectrum and the 8k band
// of the last final result, and move everything they measure; the final result once the knob
// rests is exactly what a measurement of the settings in a fresh workspace gives.
TEST (GraphResultSequence, PreviewsKeepWhatTheyCannotMeasureAndTheFinalResultIsUnchanged)
{
    velmor::useInterfaceTypefaceEverywhere();
    juce::WaitableEvent slept;
    auto seconds = std::make_shared<std::atomic<double>> (0.0);
    VerbGraph::AnalyzerHooks hooks;
    hooks.clock = [seconds]
    { return seconds->load(); };
    hooks.onSleep = [&slept]
    { slept.signal(); };
    Fixture fx (VerbGraph::toneView, hooks);
    setParameter (*fx.processor, "decay", 3.0f);
    setParameter (*fx.processor, "highdamp", 10.0f);
    fx.graph->tick();
    seconds->store (1.0);
    ASSERT_TRUE (tickUntil (fx, slept, [] (const AnalysisResult& r)
                            { return r.full && !r.preview; }));
    const AnalysisResult before = fx.graph->getShownResult();
    ASSERT_GT (before.spectrumHz.back(), 18000.0f); // the last sixth of an octave below 20 kHz

    // The knob moves every 62.5 ms; 125 ms into the move the first preview is due.
    for (int step = 0; step <= 2; ++step)
    {
        seconds->store (2.0 + step / 16.0);
        setParameter (*fx.processor, "highdamp", 30.0f + 20.0f * (float) step);
        fx.graph->tick();
    }
    ASSERT_TRUE (tickUntil (fx, slept, [] (const AnalysisResult& r)
                            { return r.preview; }));
    const auto& preview = fx.graph->getShownResult();
    EXPECT_EQ (preview.sampleRate, 24000.0);
    EXPECT_NEAR (preview.settings.highdamp, 0.7f, 1e-6f);

    // The curve still reaches the top: above the preview's own top (10.8 kHz at 24 kHz) it has
    // the shape of the last final result, joined without a step to where the preview ends.
    ASSERT_EQ (preview.spectrumHz, before.spectrumHz);
    size_t top = 0; // the preview's last centre
    while (preview.spectrumHz[top + 1] <= 10800.0f)
        ++top;
    ASSERT_LT (top + 5, preview.spectrumHz.size());
    const float join = preview.spectrumDb[top] - before.spectrumDb[top];
    EXPECT_LT (join, -3.0f) << "more HIGH DAMP: the preview ends lower than the last final result there";
    size_t moved = 0;
    for (size_t i = 0; i < preview.spectrumHz.size(); ++i)
    {
        if (i > top)
        {
            EXPECT_FLOAT_EQ (preview.spectrumDb[i], before.spectrumDb[i] + join) << preview.spectrumHz[i] << " Hz";
        }
        else if (preview.spectrumDb[i] != before.spectrumDb[i])
        {
            ++moved;
        }
    }
    EXPECT_GT (moved, 10u) << "the preview shows the move below its top";

    // The 8k band keeps its last final value; the 4k band shows the move.
    EXPECT_EQ (preview.bandDecay[6], before.bandDecay[6]);
    EXPECT_EQ (preview.bandLevelDb[6], before.bandLevelDb[6]);
    EXPECT_LT (preview.bandDecay[5], before.bandDecay[5]);
    EXPECT_EQ (ToneView::readoutFor (preview).highs, GraphDrawing::formatSeconds ((preview.bandDecay[5] + before.bandDecay[6]) / 2.0f));

    for (int i = 0; i < GraphDrawing::toastTicksFull; ++i)
        fx.graph->tick();
    EditorTest::savePicture (EditorTest::render (*fx.graph), "tone-preview-highdamp");

    // The knob rests: the final result replaces everything.
    seconds->store (4.0);
    ASSERT_TRUE (tickUntil (fx, slept, [] (const AnalysisResult& r)
                            { return !r.preview; }));
    const auto& final = fx.graph->getShownResult();
    const auto wanted = measure (measuredSettings (fx.processor->makeEngineSettings()));
    ASSERT_EQ (final.settings.highdamp, wanted.settings.highdamp);
    expectSameMeasurement (final, wanted);
    EditorTest::savePicture (EditorTest::render (*fx.graph), "tone-final-highdamp");
}

// A preview takes nothing from a result that cannot stand for the final picture, and a final
// result is never touched.
TEST (PreviewMerge, KeepsOnlyFromAValidFinalResultWithTheToneAnalysis)
{
    AnalysisResult preview;
    preview.valid = preview.full = preview.preview = true;
    preview.sampleRate = 24000.0;
    preview.spectrumHz = {5120.0f, 10240.0f};
    preview.spectrumDb = {-6.0f, -12.0f};
    preview.bandDecay.fill (1.0f);

    AnalysisResult final;
    final.valid = final.full = true;
    final.spectrumHz = {5120.0f, 10240.0f, 14481.5f};
    final.spectrumDb = {-3.0f, -9.0f, -15.0f};
    final.bandDecay.fill (2.0f);

    struct Case
    {
        const char* what;
        bool previewIsPreview, finalValid, finalFull, finalPreview;
        bool kept;
    };
    // clang-format off
    const Case cases[] = {
        {"a final result with the tone analysis",   true,  true,  true,  false, true},
        {"a final result without it (SHAPE)",        true,  true,  false, false, false},
        {"a silent final result",                    true,  false, true,  false, false},
        {"another preview",                          true,  true,  true,  true,  false},
        {"into a final result",                      false, true,  true,  false, false},
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto p = preview;
        p.preview = c.previewIsPreview;
        auto f = final;
        f.valid = c.finalValid;
        f.full = c.finalFull;
        f.preview = c.finalPreview;
        PreviewMerge::keepUnmeasured (p, f);

        EXPECT_EQ (p.spectrumHz.size(), c.kept ? 3u : 2u);
        EXPECT_EQ (p.bandDecay[6], c.kept ? 2.0f : 1.0f);
        EXPECT_EQ (p.bandDecay[5], 1.0f);
        if (c.kept)
        {
            EXPECT_EQ (p.spectrumDb[2], -18.0f); // -15 moved down by the 3 dB the preview ends below
        }
    }

    // At half rate the 8k band reaches past the top of the spectrum; at full rate every band fits.
    EXPECT_TRUE (PreviewMerge::measuresBand (4000.0, 24000.0));
    EXPECT_FALSE (PreviewMerge::measuresBand (8000.0, 24000.0));
    EXPECT_TRUE (PreviewMerge::measuresBand (8000.0, 48000.0));
}
