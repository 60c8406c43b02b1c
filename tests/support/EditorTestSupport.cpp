/*
 * Helpers for tests that check drawing without a screen: render paints a component into an
 * offscreen software image at a given scale, countPixels counts the pixels near a colour in all or
 * part of such an image, and savePicture writes one as a PNG for a person to look at.
 */
#include "EditorTestSupport.h"

namespace EditorTest
{
juce::Image render (juce::Component& component, float scale)
{
    // The size is rounded to whole pixels: a 100 x 40 component at scale 1.5 gives a 150 x 60
    // image, cleared to transparent.
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) component.getWidth() * scale),
                       juce::roundToInt ((float) component.getHeight() * scale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, true);
    return image;
}

void savePicture (const juce::Image& image, const juce::String& name)
{
    // Every test program is built in a build folder of its own; its pictures go beside it.
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile ("pictures");
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    // A FileOutputStream opened on an existing file writes at its end, so the old picture is
    // removed first.
    file.deleteFile();

    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}

int countPixels (const juce::Image& image, juce::Colour colour, int tolerance, juce::Rectangle<int> area)
{
    // An empty area means the whole image; any area is clipped to the image so getPixelAt stays
    // inside it.
    if (area.isEmpty())
        area = image.getBounds();
    area = area.getIntersection (image.getBounds());

    const auto near = [tolerance] (juce::uint8 a, juce::uint8 b)
    { return std::abs ((int) a - (int) b) <= tolerance; };
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            // Every channel, alpha included, must be within tolerance: with 8, a red of 107
            // matches 100 but 109 does not.
            if (near (p.getAlpha(), colour.getAlpha()) && near (p.getRed(), colour.getRed()) && near (p.getGreen(), colour.getGreen()) && near (p.getBlue(), colour.getBlue()))
                ++count;
        }
    return count;
}
} // namespace EditorTest
