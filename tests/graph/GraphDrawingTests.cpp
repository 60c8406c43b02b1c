// The drawing helpers the three views share.
#include "graph/GraphDrawing.h"

#include <gtest/gtest.h>

TEST (GraphDrawing, SecondsKeepTwoDecimalsBelowTenAndOneFromThere)
{
    EXPECT_EQ (GraphDrawing::formatSeconds (1.8f), "1.80 s");
    EXPECT_EQ (GraphDrawing::formatSeconds (0.2f), "0.20 s");
    EXPECT_EQ (GraphDrawing::formatSeconds (12.5f), "12.5 s");
    EXPECT_EQ (GraphDrawing::formatSeconds (10.0f), "10.0 s");
}

TEST (GraphDrawing, ToastBoxSitsAboveTheBottomRightCornerAndShrinksWithTheGraph)
{
    EXPECT_EQ (GraphDrawing::toastBox ({2, 38, 538, 232}), juce::Rectangle<float> (342, 246 - 20, 190, 20));
    EXPECT_EQ (GraphDrawing::toastBox ({0, 0, 100, 30}), juce::Rectangle<float> (8, 8, 84, 14));
    EXPECT_TRUE (GraphDrawing::toastBox ({0, 0, 10, 10}).isEmpty());
}

TEST (GraphDrawing, ToastFadesWithItsRemainingTicks)
{
    const juce::Rectangle<float> graph{2, 38, 538, 232};
    const auto colour = juce::Colour (0xff4a90e2);

    struct Case
    {
        int ticks;
        float outlineAlpha;
    };
    for (const auto& c : {Case{40, 0.85f}, Case{20, 0.425f}, Case{0, 0.0f}})
    {
        juce::Image image (juce::Image::ARGB, 760, 280, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            GraphDrawing::drawToast (g, graph, "DECAY  1.80 s", colour, c.ticks);
        }
        // The 2-pixel outline covers columns 2 and 3 on the left edge, away from the corners.
        const auto outline = image.getPixelAt (2, 150);
        EXPECT_NEAR (outline.getFloatAlpha(), c.outlineAlpha, 0.02f) << c.ticks;
        if (c.ticks > 0)
        {
            EXPECT_NEAR ((int) outline.getBlue(), (int) colour.getBlue(), 6); // not premultiplied
        }

        // The box behind the text is the window colour at the outline's alpha.
        const auto box = GraphDrawing::toastBox (graph);
        EXPECT_NEAR (image.getPixelAt ((int) box.getX() + 4, (int) box.getCentreY()).getFloatAlpha(), c.outlineAlpha, 0.02f);
    }
}
