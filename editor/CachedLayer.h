#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A component's static picture, kept as an image at the display's physical pixel scale and
    aligned to the physical pixel grid, so a repaint only blits it. It is drawn again only when
    the owner's key, the scale, the renderer, the image size or the sub-pixel position of the
    component changes, or after `invalidate()` (owners call it from `resized`).

    Message thread only. */
class CachedLayer
{
public:
    /** Where and how the picture would land for one paint call. */
    struct Target
    {
        float scale = 1.0f;   // physical pixels per component unit
        float offsetX = 0.0f; // fractional part of the component's origin on the physical grid
        float offsetY = 0.0f;
        bool softwareRenderer = true;
        int imageWidth = 1;
        int imageHeight = 1;
    };

    /** The target for painting `component` into `g`. */
    static Target targetFor (const juce::Component& component, juce::Graphics& g);

    /** Sub-pixel offset of `component`'s origin for a physical pixel scale of `scale`. */
    static juce::Point<float> physicalOffset (const juce::Component& component, float scale);

    /** Whether a picture with `key` for `target` has to be rendered anew. */
    bool needsRender (const Target& target, int key) const;

    void invalidate() noexcept { valid = false; }
    bool isValid() const noexcept { return valid; }

    /** How often the picture has been rendered so far. */
    int getRenderCount() const noexcept { return renderCount; }

    /** Draws the cached picture of `component` into `g`, first calling `drawPicture (Graphics&)`
        to render it (in the component's coordinates) when it is out of date. */
    template <typename DrawPicture>
    void paint (const juce::Component& component, juce::Graphics& g, int pictureKey, DrawPicture&& drawPicture)
    {
        const auto target = targetFor (component, g);

        if (needsRender (target, pictureKey))
        {
            juce::Graphics imageGraphics (prepareImage (target, pictureKey));
            imageGraphics.addTransform (juce::AffineTransform::scale (scale).translated (offsetX, offsetY));
            drawPicture (imageGraphics);
        }

        blit (g);
    }

private:
    juce::Image& prepareImage (const Target&, int pictureKey);
    void blit (juce::Graphics&) const;

    juce::Image image;
    bool valid = false;
    bool forSoftwareRenderer = false;
    int key = 0;
    float scale = 0.0f;
    float offsetX = 0.0f, offsetY = 0.0f;
    int renderCount = 0;
};
