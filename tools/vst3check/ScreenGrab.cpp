/*
 * Writes images as PNG, counts distinct colours over a sampled grid, and reads a screen area into
 * an opaque ARGB image. Reading uses GDI on Windows and Xlib on Linux, and returns a null image
 * elsewhere. Both reading paths copy raw screen pixels, convert them row by row, and then release
 * every system resource they took, whether or not the copy worked.
 */
#include "ScreenGrab.h"

#include <set>

bool saveScreenPicture (const juce::Image& image, const juce::File& file)
{
    // The old file is removed first, so a failed write leaves no stale picture behind.
    file.deleteFile();
    if (! image.isValid())
        return false;

    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

int countColours (const juce::Image& image)
{
    std::set<juce::uint32> colours;
    // Samples every other row and column: a 4 x 4 image reads only (0,0), (2,0), (0,2) and (2,2),
    // four pixels, and the set counts each ARGB value once.
    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
            colours.insert (image.getPixelAt (x, y).getARGB());

    return (int) colours.size();
}

#ifdef _WIN32
#include <windows.h>

#include <cstring>

juce::Image grabScreenArea (juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return {};

    const auto width = area.getWidth();
    const auto height = area.getHeight();

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row y of the bits is row y of the area.
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    auto* screen = GetDC (nullptr);
    auto* memory = CreateCompatibleDC (screen);
    void* bits = nullptr;
    auto* bitmap = CreateDIBSection (screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);

    juce::Image image;
    if (memory != nullptr && bitmap != nullptr && bits != nullptr)
    {
        auto* previous = SelectObject (memory, bitmap);
        // CAPTUREBLT includes layered windows in the copy, and GdiFlush makes sure the bits are
        // written before they are read.
        const auto copied = BitBlt (memory, 0, 0, width, height, screen, area.getX(), area.getY(), SRCCOPY | CAPTUREBLT);
        GdiFlush();

        if (copied)
        {
            image = juce::Image (juce::Image::ARGB, width, height, false);
            const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
            const auto* source = static_cast<const juce::uint32*> (bits);

            // The screen's pixels are BGRX, the image's (premultiplied) BGRA: only the alpha is missing.
            for (int y = 0; y < height; ++y)
            {
                auto* line = reinterpret_cast<juce::uint32*> (pixels.getLinePointer (y));
                for (int x = 0; x < width; ++x)
                    line[x] = source[(size_t) y * (size_t) width + (size_t) x] | 0xFF000000u;
            }
        }

        // The previous bitmap is selected back before the bitmap and the DC are deleted.
        SelectObject (memory, previous);
    }

    if (bitmap != nullptr)
        DeleteObject (bitmap);
    if (memory != nullptr)
        DeleteDC (memory);
    ReleaseDC (nullptr, screen);
    return image;
}
#elif defined(__linux__)
#include <X11/Xlib.h>
#include <X11/Xutil.h>

juce::Image grabScreenArea (juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return {};

    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};

    // The root window holds what every client drew, the plug-in's embedded window included.
    const auto root = DefaultRootWindow (display);
    XWindowAttributes rootAttributes{};
    XGetWindowAttributes (display, root, &rootAttributes);
    // Clipping to the root window keeps XGetImage inside the screen; an area wholly off screen
    // ends empty and yields a null image.
    area = area.getIntersection ({0, 0, rootAttributes.width, rootAttributes.height});

    juce::Image image;
    if (!area.isEmpty())
    {
        if (auto* grabbed = XGetImage (display, root, area.getX(), area.getY(), (unsigned int) area.getWidth(),
                                       (unsigned int) area.getHeight(), AllPlanes, ZPixmap))
        {
            image = juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), false);
            for (int y = 0; y < area.getHeight(); ++y)
                for (int x = 0; x < area.getWidth(); ++x)
                {
                    const auto pixel = XGetPixel (grabbed, x, y);
                    // Each channel is masked and shifted down to 8 bits: with masks 0xFF0000,
                    // 0xFF00 and 0xFF, pixel 0x336699 gives red 0x33, green 0x66 and blue 0x99.
                    image.setPixelAt (x, y, juce::Colour ((juce::uint8) ((pixel & grabbed->red_mask) >> 16), (juce::uint8) ((pixel & grabbed->green_mask) >> 8), (juce::uint8) (pixel & grabbed->blue_mask)));
                }
            XDestroyImage (grabbed);
        }
    }

    XCloseDisplay (display);
    return image;
}
#else
// Other systems have no screen reading here, so the caller gets a null image.
juce::Image grabScreenArea (juce::Rectangle<int>)
{
    return {};
}
#endif
