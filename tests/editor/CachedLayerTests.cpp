#include "EditorTestSupport.h"
#include "editor/CachedLayer.h"

namespace
{
// A component whose whole picture is cached: a 1-px frame and a filled block.
struct Layered : juce::Component
{
    CachedLayer layer;
    int key = 0;

    void paint (juce::Graphics& g) override
    {
        layer.paint (*this, g, key, [this] (juce::Graphics& picture)
                     { drawPicture (picture); });
    }

    void drawPicture (juce::Graphics& g) const
    {
        g.setColour (juce::Colours::orange);
        g.drawRect (getLocalBounds());
        g.setColour (juce::Colours::steelblue);
        g.fillRect (5, 4, 20, 9);
    }
};

// Paints `c` into an image as a window of `scale` would.
void paintAt (juce::Component& c, float scale) { EditorTest::render (c, scale); }

struct Direct : juce::Component
{
    const Layered& source;
    explicit Direct (const Layered& s)
        : source (s)
    {
    }
    void paint (juce::Graphics& g) override { source.drawPicture (g); }
};
} // namespace

TEST (CachedLayer, RendersOnlyWhenKeyScaleSizeRendererOrValidityChange)
{
    Layered c;
    c.setBounds (0, 0, 50, 30);
    const auto renders = [&c]
    { return c.layer.getRenderCount(); };

    paintAt (c, 1.0f);
    EXPECT_EQ (renders(), 1);
    paintAt (c, 1.0f);
    EXPECT_EQ (renders(), 1); // unchanged: only a blit

    c.key = 7;
    paintAt (c, 1.0f);
    EXPECT_EQ (renders(), 2);
    paintAt (c, 1.0f);
    EXPECT_EQ (renders(), 2);

    paintAt (c, 2.0f); // another display scale
    EXPECT_EQ (renders(), 3);
    paintAt (c, 1.99995f); // the same scale up to rounding, and the same image size
    EXPECT_EQ (renders(), 3);

    c.setSize (60, 30);
    paintAt (c, 2.0f);
    EXPECT_EQ (renders(), 4);

    c.layer.invalidate();
    paintAt (c, 2.0f);
    EXPECT_EQ (renders(), 5);

    // Another renderer needs an image of its own kind.
    juce::MemoryOutputStream out;
    juce::LowLevelGraphicsPostScriptRenderer postScript (out, "layer", 60, 30);
    juce::Graphics g (postScript);
    c.paint (g);
    EXPECT_EQ (renders(), 6);
    c.paint (g);
    EXPECT_EQ (renders(), 6);
    paintAt (c, 2.0f);
    EXPECT_EQ (renders(), 7);
}

TEST (CachedLayer, SubPixelMovesRenderAgainWholePixelMovesDoNot)
{
    // A window at 1.5 physical pixels per unit: a child at x = 1 sits half a pixel off the grid.
    juce::Component window;
    juce::Component scaled;
    Layered c;
    window.setBounds (0, 0, 200, 100);
    window.addAndMakeVisible (scaled);
    scaled.setBounds (0, 0, 200, 100);
    scaled.setTransform (juce::AffineTransform::scale (1.5f));
    scaled.addAndMakeVisible (c);
    c.setBounds (1, 0, 50, 30);

    EXPECT_FLOAT_EQ (CachedLayer::physicalOffset (c, 1.5f).x, 0.5f);
    paintAt (window, 1.0f);
    EXPECT_EQ (c.layer.getRenderCount(), 1);

    c.setTopLeftPosition (2, 0); // 3 physical pixels: on the grid again, half a pixel from before
    EXPECT_FLOAT_EQ (CachedLayer::physicalOffset (c, 1.5f).x, 0.0f);
    paintAt (window, 1.0f);
    EXPECT_EQ (c.layer.getRenderCount(), 2);

    c.setTopLeftPosition (4, 2); // 6 and 3 physical pixels: a whole-pixel move
    paintAt (window, 1.0f);
    EXPECT_EQ (c.layer.getRenderCount(), 2);
}

TEST (CachedLayer, OneImagePixelLandsOnOnePhysicalPixel)
{
    // The blitted picture matches the picture drawn straight into the window, pixel for pixel,
    // at whole and fractional scales and off-grid positions.
    for (auto scale : {1.0f, 2.0f, 1.5f})
    {
        juce::Component windowA, windowB;
        Layered cached;
        Direct direct (cached);
        for (auto [window, child] : {std::pair<juce::Component*, juce::Component*>{&windowA, &cached}, {&windowB, &direct}})
        {
            window->setBounds (0, 0, 80, 50);
            window->addAndMakeVisible (child);
            child->setBounds (3, 5, 50, 30);
        }

        const auto a = EditorTest::render (windowA, scale);
        const auto b = EditorTest::render (windowB, scale);
        int differing = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto pa = a.getPixelAt (x, y), pb = b.getPixelAt (x, y);
                const auto apart = [] (juce::uint8 u, juce::uint8 v)
                { return std::abs ((int) u - (int) v) > 2; };
                if (apart (pa.getAlpha(), pb.getAlpha()) || apart (pa.getRed(), pb.getRed()) || apart (pa.getGreen(), pb.getGreen()) || apart (pa.getBlue(), pb.getBlue()))
                    ++differing;
            }
        EXPECT_EQ (differing, 0) << "scale " << scale;
    }
}
