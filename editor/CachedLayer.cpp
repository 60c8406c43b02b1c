/*
 * Keeps a component's static picture as an image placed on the physical pixel grid, and blits it
 * on later paints. targetFor measures the scale, the sub-pixel offset and the renderer of one
 * paint call. needsRender compares that target with the state that the last prepareImage stored.
 * The header's paint draws through a scale-then-offset transform, and blit reverses it.
 */
#include "CachedLayer.h"

#include <cmath>

namespace
{
constexpr float scaleTolerance = 0.0001f;
constexpr float offsetTolerance = 0.01f; // physical pixels

float fraction (float v) { return v - std::floor (v); }
} // namespace

juce::Point<float> CachedLayer::physicalOffset (const juce::Component& component, float scale)
{
    // The component's own scale inside its window, from two points a known distance apart; the
    // window's origin sits on a whole physical pixel.
    const auto* top = component.getTopLevelComponent();
    const auto origin = top->getLocalPoint (&component, juce::Point<float>{});
    const auto unitsPer100 = origin.getDistanceFrom (top->getLocalPoint (&component, juce::Point<float>{100.0f, 0.0f}));

    if (!(unitsPer100 > 0.0f))
        return {};

    // With scale 2 and 100 component units spanning 100 window units, an origin at x = 10.25 lands
    // on 20.5 physical pixels, giving an offset of 0.5.
    const auto physicalPerTopUnit = scale * 100.0f / unitsPer100;
    return {fraction (origin.x * physicalPerTopUnit), fraction (origin.y * physicalPerTopUnit)};
}

CachedLayer::Target CachedLayer::targetFor (const juce::Component& component, juce::Graphics& g)
{
    auto& context = g.getInternalContext();

    Target t;
    t.scale = context.getPhysicalPixelScaleFactor();
    // A zero, negative, NaN or infinite scale falls back to 1, so blit's division by the scale
    // stays finite.
    if (!(t.scale > 0.0f) || !std::isfinite (t.scale))
        t.scale = 1.0f;

    const auto offset = physicalOffset (component, t.scale);
    t.offsetX = offset.x;
    t.offsetY = offset.y;
    t.softwareRenderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&context) != nullptr;
    // The offset and one spare pixel widen the image: width 50 at scale 1.5 with offset 0.5 gives
    // ceil(75.5) + 1 = 77.
    t.imageWidth = juce::jmax (1, (int) std::ceil ((float) component.getWidth() * t.scale + t.offsetX) + 1);
    t.imageHeight = juce::jmax (1, (int) std::ceil ((float) component.getHeight() * t.scale + t.offsetY) + 1);
    return t;
}

bool CachedLayer::needsRender (const Target& target, int pictureKey) const
{
    return !valid || pictureKey != key || std::abs (target.scale - scale) > scaleTolerance || target.softwareRenderer != forSoftwareRenderer || target.imageWidth != image.getWidth() || target.imageHeight != image.getHeight() || juce::Point<float> (target.offsetX - offsetX, target.offsetY - offsetY).getDistanceFromOrigin() > offsetTolerance;
}

juce::Image& CachedLayer::prepareImage (const Target& target, int pictureKey)
{
    // An image of the same size and kind is cleared and reused rather than allocated anew.
    const bool sameImage = image.isValid() && forSoftwareRenderer == target.softwareRenderer && image.getWidth() == target.imageWidth && image.getHeight() == target.imageHeight;

    if (sameImage)
        image.clear (image.getBounds());
    else if (target.softwareRenderer)
        image = juce::Image (juce::Image::ARGB, target.imageWidth, target.imageHeight, true, juce::SoftwareImageType());
    else
        image = juce::Image (juce::Image::ARGB, target.imageWidth, target.imageHeight, true, juce::NativeImageType());

    key = pictureKey;
    scale = target.scale;
    offsetX = target.offsetX;
    offsetY = target.offsetY;
    forSoftwareRenderer = target.softwareRenderer;
    valid = true;
    ++renderCount;
    return image;
}

void CachedLayer::blit (juce::Graphics& g) const
{
    if (!image.isValid())
        return;

    g.saveState();
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.setOpacity (1.0f);
    // Reverses paint's transform: image pixels shift back by the offset, then shrink by the scale
    // into component units.
    g.drawImageTransformed (image, juce::AffineTransform::translation (-offsetX, -offsetY).scaled (1.0f / scale));
    g.restoreState();
}
