/*
 * Works out the editor's window sizes from its base size with whole-pixel rounding. Height always
 * comes from width through heightFor, which keeps the base aspect. firstSize scales the base and,
 * given a work area, caps it at the allowance share of that area. fitSize shrinks an existing
 * window only when it overflows its allowed share.
 */
#include "WindowSizing.h"

namespace WindowSizing
{
int heightFor (int width, Size base)
{
    // Rounded to the nearest pixel: base 800×500 at width 920 gives 575.
    return juce::roundToInt (base.height * (double) width / base.width);
}

Size firstSize (Size base, double scale, bool scaleFromFile, std::optional<juce::Rectangle<int>> workArea)
{
    auto width = juce::roundToInt (base.width * scale);
    auto height = heightFor (width, base);

    if (workArea.has_value())
    {
        const auto allowance = allowanceFor (scaleFromFile);
        const auto maximumWidth = juce::roundToInt (workArea->getWidth() * allowance.width);
        const auto maximumHeight = juce::roundToInt (workArea->getHeight() * allowance.height);

        if (maximumWidth < width)
        {
            width = maximumWidth;
            height = heightFor (width, base);
        }

        if (maximumHeight < height)
            width = juce::roundToInt (maximumHeight * (double) base.width / base.height);
    }

    // Never below half the base width (integer division), even if that exceeds the work-area cap.
    width = juce::jmax (width, base.width / 2);
    return {width, heightFor (width, base)};
}

Size fitSize (Size current, Size base, double ratio, Allowance allowance, std::optional<juce::Rectangle<int>> workArea)
{
    if (!workArea.has_value() || ratio <= 0.0)
        return current;

    const auto maximumWidth = workArea->getWidth() * allowance.width / ratio;
    const auto maximumHeight = workArea->getHeight() * allowance.height / ratio;

    if (current.width <= maximumWidth && current.height <= maximumHeight)
        return current;

    // The limits are in logical units (work area divided by ratio), and one factor, the tighter of
    // the two, scales both sides so the aspect is kept.
    const auto shrink = juce::jmin (maximumHeight / current.height, maximumWidth / current.width);
    const auto width = juce::jmax (juce::roundToInt (shrink * current.width), base.width / 2);
    return {width, heightFor (width, base)};
}
} // namespace WindowSizing
