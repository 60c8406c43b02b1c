#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

/** The window sizes of the scaled editor as plain arithmetic: what the editor asks for when it
    opens and when it fits itself to the display it is on. The canvas always keeps the aspect of
    its base size; widths and heights are whole logical pixels. */
namespace WindowSizing
{
struct Size
{
    int width = 0;
    int height = 0;

    bool operator== (const Size& other) const { return width == other.width && height == other.height; }
};

/** The share of a display's work area a window may take. A scale the user chose may nearly fill
    the screen; a scale we chose leaves room for the host's own windows. */
struct Allowance
{
    double width;
    double height;
};

constexpr Allowance chosenByUser{0.96, 0.9};
constexpr Allowance chosenByUs{0.7, 0.65};

inline Allowance allowanceFor (bool scaleChosenByUser)
{
    return scaleChosenByUser ? chosenByUser : chosenByUs;
}

/** The height that keeps the base aspect for `width`. */
int heightFor (int width, Size base);

/** The first size of a window of `base` size at `scale`: a stored scale (`scaleFromFile`) may use
    more of the work area of the primary display than the default one. No work area: no bound. */
Size firstSize (Size base, double scale, bool scaleFromFile, std::optional<juce::Rectangle<int>> workArea);

/** The size that makes a window of `current` logical size fit the work area of its display.
    `ratio` is the host's scaling of the editor (screen pixels per logical pixel). A window that
    fits keeps its size; none shrinks below half the base width. */
Size fitSize (Size current, Size base, double ratio, Allowance allowance, std::optional<juce::Rectangle<int>> workArea);
} // namespace WindowSizing
