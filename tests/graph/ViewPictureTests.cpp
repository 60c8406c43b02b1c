// The three views drawn from real data: the overlap history of a played phrase, and real
// measurements of Room, Hall and Plate. Each picture is saved under the build folder at the
// editor's size and at display scale 2 for a person to look at; the pixels checked are the ones
// only a picture shows (colours in the right places).
#include "EditorTestSupport.h"
#include "GraphTestSupport.h"
#include "editor/InterfaceTypeface.h"
#include "graph/GraphDrawing.h"
#include "graph/OverlapView.h"
#include "graph/ShapeView.h"
#include "graph/ToneView.h"

using namespace GraphTest;

namespace
{
juce::Rectangle<int> scaled (juce::Rectangle<float> r, float scale) { return (r * scale).getSmallestIntegerContainer(); }

struct Setting
{
    const char* id;
    float value;
};

// A graph showing `view` with the final measurement of these settings.
std::unique_ptr<Fixture> measuredGraph (int view, std::initializer_list<Setting> settings, juce::WaitableEvent& slept)
{
    auto fx = std::make_unique<Fixture> (view, restedHooks (slept));
    for (const auto& s : settings)
        setParameter (*fx->processor, s.id, s.value);
    fx->settle();
    EXPECT_TRUE (waitForMeasurement (*fx, slept));
    for (int i = 0; i < GraphDrawing::toastTicksFull; ++i)
        fx->graph->tick(); // the toast of the last control moved has faded
    return fx;
}

std::array<juce::Image, 2> renderAndSave (VerbGraph& graph, const juce::String& name)
{
    std::array<juce::Image, 2> images;
    for (int s = 0; s < 2; ++s)
    {
        images[(size_t) s] = EditorTest::render (graph, (float) (s + 1));
        EditorTest::savePicture (images[(size_t) s], "view-" + name + "-x" + juce::String (s + 1));
    }
    return images;
}
} // namespace

TEST (ViewPictures, OverlapOfAPlayedPhrase)
{
    velmor::useInterfaceTypefaceEverywhere();
    Fixture fx (VerbGraph::overlapView);
    setParameter (*fx.processor, "decay", 4.0f);
    setParameter (*fx.processor, "mix", 50.0f);
    playPhrase (*fx.processor);
    for (int i = 0; i < 12; ++i)
        fx.graph->tick();

    const auto& display = fx.graph->getOverlapDisplay();
    ASSERT_TRUE (display.hasPlayingData);
    EXPECT_GE (display.percentValue, 1.0f); // the close notes ran into each other

    const auto images = renderAndSave (*fx.graph, "overlap-phrase");
    const auto& f = fx.graph->getFrame();
    ASSERT_GT (fx.graph->getTimeline().getNumRuns(), 0);
    for (int s = 0; s < 2; ++s)
    {
        const float scale = (float) (s + 1);
        const auto& image = images[(size_t) s];
        // Amber in the plot, the glowing top line brightest; white note triangles in the marker strip.
        EXPECT_GT (EditorTest::countPixels (image, juce::Colour (GraphDrawing::Colours::amber).brighter (0.3f), 24, scaled (f.plotArea, scale)), 20);
        EXPECT_GT (EditorTest::countPixels (image, juce::Colours::white, 10, scaled (f.markerStrip, scale)), 10);
        // The amber readout number.
        const auto rows = GraphLayout::overlapRowsFor (f.readoutArea);
        EXPECT_GT (EditorTest::countPixels (image, juce::Colour (GraphDrawing::Colours::amber), 10, scaled (rows.number, scale)), 40);
    }
}

TEST (ViewPictures, OverlapBeforeAnyAudioShowsTheHintInBothLanguages)
{
    velmor::useInterfaceTypefaceEverywhere();
    Fixture fx (VerbGraph::overlapView);
    fx.settle();
    const auto images = renderAndSave (*fx.graph, "overlap-empty");
    const auto& plot = fx.graph->getFrame().plotArea;

    for (int s = 0; s < 2; ++s)
    {
        const float scale = (float) (s + 1);
        // The Japanese line, 24 pixels under the English one, is drawn with glyphs of a face that has them.
        const juce::Rectangle<float> japanese{plot.getX() + 8.0f, plot.getCentreY() - 1.0f, plot.getWidth() - 16.0f, 24.0f};
        const int inked = EditorTest::countPixels (images[(size_t) s], juce::Colour (0xff8f99a8), 12, scaled (japanese, scale));
        EXPECT_GT (inked, 150 * (int) (scale * scale));
        // Nothing blue or amber on an empty timeline.
        EXPECT_EQ (EditorTest::countPixels (images[(size_t) s], juce::Colour (GraphDrawing::Colours::amber), 30, scaled (plot, scale)), 0);
    }
    EXPECT_FALSE (OverlapView::hintFont().getTypefaceName().isEmpty());
}

TEST (ViewPictures, ToneOfRoomHallAndPlate)
{
    velmor::useInterfaceTypefaceEverywhere();
    struct Case
    {
        const char* name;
        float type, decay, lowcut, lowdamp;
        bool muddy;
    };
    // clang-format off
    const Case cases[] = {
        {"tone-room-short",      0.0f, 0.6f,   80.0f,  0.0f, false}, // lows at 0.9 of the mids
        {"tone-hall-long",       1.0f, 8.0f,  150.0f, 20.0f, false},
        {"tone-hall-muddy",      1.0f, 3.0f,   40.0f,  0.0f, true},
        {"tone-plate-lowcut",    2.0f, 2.5f,  600.0f, 80.0f, false},
        {"tone-hall-lowcut-1000", 1.0f, 3.0f, 1000.0f,  0.0f, false}, // lows ring long but are gone
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::WaitableEvent slept;
        auto fx = measuredGraph (VerbGraph::toneView, {{"type", c.type}, {"decay", c.decay}, {"lowcut", c.lowcut}, {"lowdamp", c.lowdamp}}, slept);
        const auto& result = fx->graph->getShownResult();
        ASSERT_TRUE (result.valid && result.full);
        const auto images = renderAndSave (*fx->graph, c.name);

        // The LOW CUT marker sits at its frequency: green in a thin column around it.
        const auto layout = ToneView::layoutFor (fx->graph->getFrame().graphArea);
        const float x = ToneView::xOfHz (layout, c.lowcut);
        const juce::Rectangle<float> marker{x - 1.5f, layout.balance.getY() + 20.0f, 3.0f, layout.balance.getHeight() - 40.0f};
        EXPECT_GT (EditorTest::countPixels (images[0], juce::Colour (GraphDrawing::Colours::green), 90, marker.toNearestInt()), 8);

        // The solid cap of the lowest bar is amber when the lows are muddy, else green.
        const auto summary = ToneView::summarise (result);
        EXPECT_EQ (summary.muddy, c.muddy) << "lows " << summary.lows << " s, mids " << summary.mids << " s, 125 Hz "
                                           << result.bandLevelDb[0] << " dB, 250 Hz " << result.bandLevelDb[1] << " dB";
        const auto bars = ToneView::barsFor (layout, result, summary);
        const auto cap = bars[0].cap.reduced (1.0f, 0.0f).toNearestInt();
        const int amber = EditorTest::countPixels (images[0], juce::Colour (GraphDrawing::Colours::amber), 30, cap);
        const int green = EditorTest::countPixels (images[0], juce::Colour (GraphDrawing::Colours::green), 30, cap);
        EXPECT_GT (summary.muddy ? amber : green, 0) << (summary.muddy ? "muddy" : "not muddy");
        EXPECT_EQ (summary.muddy ? green : amber, 0);
    }
}

TEST (ViewPictures, ShapeOfRoomHallAndPlate)
{
    velmor::useInterfaceTypefaceEverywhere();
    struct Case
    {
        const char* name;
        float type, decay, predelay;
        bool endsInside;
    };
    // clang-format off
    const Case cases[] = {
        {"shape-room-short",  0.0f,  0.5f,   0.0f, true},
        {"shape-hall",        1.0f,  2.4f,  40.0f, true},
        {"shape-plate-long",  2.0f, 15.0f, 250.0f, false},
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::WaitableEvent slept;
        auto fx = measuredGraph (VerbGraph::shapeView, {{"type", c.type}, {"decay", c.decay}, {"predelay", c.predelay}}, slept);
        const auto& result = fx->graph->getShownResult();
        ASSERT_TRUE (result.valid);
        const auto images = renderAndSave (*fx->graph, c.name);

        const auto layout = ShapeView::layoutFor (fx->graph->getFrame().graphArea);
        EXPECT_EQ (ShapeView::decayLineFor (layout, result).endsInside, c.endsInside);

        // The tail's blue line runs through the whole pane.
        const auto whole = layout.wholePane.toNearestInt();
        EXPECT_GT (EditorTest::countPixels (images[0], juce::Colour (GraphDrawing::Colours::blue), 40, whole), whole.getWidth() / 4);
        // White early-reflection lines in the start pane, except for the Plate.
        const auto start = layout.startPane.withTrimmedTop (layout.startPane.getHeight() / 2.0f).toNearestInt();
        const int early = EditorTest::countPixels (images[0], juce::Colour (GraphDrawing::Colours::early), 40, start);
        if (result.hasEarly)
            EXPECT_GT (early, 10);
        else
            EXPECT_EQ (early, 0);
    }
}

TEST (ViewPictures, MeasuredViewsBeforeAnyResult)
{
    velmor::useInterfaceTypefaceEverywhere();
    for (const int view : {VerbGraph::shapeView, VerbGraph::toneView})
    {
        // Held before its first measurement starts, so nothing can arrive while the picture is taken.
        juce::WaitableEvent release;
        VerbGraph::AnalyzerHooks hooks;
        hooks.onFullMeasurementStart = [&release]
        { release.wait (60000); };
        Fixture fx (view, hooks);
        const juce::ScopeGuard releaseOnExit{[&release]
                                             { release.signal(); }};
        fx.settle();
        ASSERT_FALSE (fx.graph->getShownResult().valid);
        const auto images = renderAndSave (*fx.graph, view == VerbGraph::shapeView ? "shape-before-result" : "tone-before-result");

        const auto& f = fx.graph->getFrame();
        const auto message = juce::Colour (GraphDrawing::Colours::panel).overlaidWith (juce::Colour (GraphDrawing::Colours::caption).withAlpha (0.8f));
        for (int s = 0; s < 2; ++s)
        {
            const float scale = (float) (s + 1);
            // No tail, no bars, no curve: only the grid, its labels and the measuring message.
            EXPECT_EQ (EditorTest::countPixels (images[(size_t) s], juce::Colour (GraphDrawing::Colours::blue), 40, scaled (f.graphArea, scale)), 0);
            EXPECT_EQ (EditorTest::countPixels (images[(size_t) s], juce::Colour (GraphDrawing::Colours::green), 40, scaled (f.graphArea, scale)), 0);
            EXPECT_GT (EditorTest::countPixels (images[(size_t) s], message, 40, scaled (f.graphArea.reduced (60.0f, 40.0f), scale)), 20);
        }
    }
}
