// The frame drawn: each view with a toast showing, at the editor's size and at display scale 2,
// saved under the build folder for a person to look at; a few pixels checked.
#include "EditorTestSupport.h"
#include "GraphTestSupport.h"
#include "editor/InterfaceTypeface.h"
#include "graph/GraphDrawing.h"
#include "graph/VerbGraphViewTab.h"

using namespace GraphTest;

namespace
{
const char* const viewNames[] = {"overlap", "shape", "tone"};

juce::Rectangle<int> scaled (juce::Rectangle<float> r, float scale) { return (r * scale).getSmallestIntegerContainer(); }
} // namespace

TEST (GraphPictures, EachViewWithAToast)
{
    velmor::useInterfaceTypefaceEverywhere();

    for (int view = 0; view < 3; ++view)
    {
        Fixture fx (view);
        fx.settle();
        setParameter (*fx.processor, "lowdamp", 45.0f);
        fx.graph->tick();
        ASSERT_GT (fx.graph->getToastTicks(), 30);
        const auto& f = fx.graph->getFrame();

        for (const float scale : {1.0f, 2.0f})
        {
            const auto image = EditorTest::render (*fx.graph, scale);
            EditorTest::savePicture (image, juce::String ("graph-") + viewNames[view] + "-x" + juce::String ((int) scale));
            SCOPED_TRACE (juce::String (viewNames[view]) + " at scale " + juce::String (scale));

            // Window colour outside the rounded panel, panel colour inside it.
            EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (GraphDrawing::Colours::window));
            EXPECT_GT (EditorTest::countPixels (image, juce::Colour (GraphDrawing::Colours::panel), 2), image.getWidth() * image.getHeight() / 3);

            // The selected tab is filled; the others are not.
            for (int t = 0; t < 3; ++t)
            {
                const auto tab = scaled (fx.graph->getTab (t).getBounds().toFloat().reduced (3.0f), scale);
                const int filled = EditorTest::countPixels (image, juce::Colour (GraphDrawing::Colours::greyBlue), 6, tab);
                if (t == view)
                    EXPECT_GT (filled, tab.getWidth() * tab.getHeight() / 3) << t;
                else
                    EXPECT_EQ (filled, 0) << t;
            }

            // The toast: its box in the window colour, and text in LOW DAMP's green inside it.
            const auto box = scaled (GraphDrawing::toastBox (f.graphArea), scale);
            EXPECT_GT (EditorTest::countPixels (image, juce::Colour (0xff4fbf6b), 60, box), 4 * (int) scale);

            // The legend sits in the header, right of the tabs.
            const auto legend = scaled (f.headerArea.withLeft ((float) fx.graph->getTab (2).getRight() + 14.0f), scale);
            EXPECT_GT (EditorTest::countPixels (image, juce::Colour (GraphDrawing::Colours::caption), 40, legend), 10);
        }
    }
}

TEST (GraphPictures, StaticPictureIsCachedUntilItsKeyChanges)
{
    Fixture fx (1);
    fx.settle();
    juce::Image target (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    const auto paintOnce = [&]
    {
        juce::Graphics g (target);
        fx.graph->paintEntireComponent (g, true);
    };

    paintOnce();
    const int renders = fx.graph->getGraphLayer().getRenderCount();
    paintOnce();
    EXPECT_EQ (fx.graph->getGraphLayer().getRenderCount(), renders);

    fx.graph->selectView (2);
    paintOnce();
    EXPECT_EQ (fx.graph->getGraphLayer().getRenderCount(), renders + 1);

    // A repaint of the OVERLAP timeline alone fills its clip and does not render the static picture.
    fx.graph->selectView (0);
    paintOnce();
    const int overlapRenders = fx.graph->getOverlapLayer().getRenderCount();
    ASSERT_EQ (overlapRenders, 1);
    {
        juce::Graphics g (target);
        g.reduceClipRegion (fx.graph->getFrame().plotArea.toNearestInt());
        fx.graph->paint (g);
    }
    fx.graph->setBounds (0, 0, width - 10, height);
    paintOnce();
    EXPECT_EQ (fx.graph->getOverlapLayer().getRenderCount(), 2); // a new size renders anew
}
