/*
 * Checks the editor's window size arithmetic against the 900 x 480 base. firstSize scales the base
 * and shrinks it to a share of the work area: 0.7 of the width and 0.65 of the height for a
 * default scale, and 0.96 and 0.9 for one read from the file. fitSize applies the same two
 * allowances to an existing size, divided by the host scale. Both keep the base's aspect ratio and
 * never go below half the base.
 */
#include "editor/WindowSizing.h"

#include <gtest/gtest.h>

namespace
{
// The unscaled editor size; every expected size is a scale of it.
constexpr WindowSizing::Size base{900, 480};

juce::Rectangle<int> workArea (int width, int height)
{
    return {0, 0, width, height};
}
} // namespace

TEST (WindowSizing, FirstSizeFromScaleAndWorkArea)
{
    struct Case
    {
        const char* what;
        double scale;
        bool fromFile;
        std::optional<juce::Rectangle<int>> area;
        WindowSizing::Size expected;
    };

    const Case cases[] = {
        {"stored 1.3 on 1920 x 1040 stays whole", 1.3, true, workArea (1920, 1040), {1170, 624}},
        {"default 0.85 on 1366 x 728 fits", 0.85, false, workArea (1366, 728), {765, 408}},
        {"stored 1.15, no display", 1.15, true, std::nullopt, {1035, 552}},
        {"default on a 1024 x 600 netbook: 0.7 of the width", 0.85, false, workArea (1024, 600), {717, 382}},
        // 765 x 408 is too high for 540 x 0.65 = 351, so the height sets the width: 351 x 900 / 480.
        {"default on a wide, low screen: the height decides", 0.85, false, workArea (1280, 540), {658, 351}},
        // 1200 x 0.96 = 1152 bounds the width first, then 650 x 0.9 = 585 the height.
        {"stored 1.3 on 1200 x 650: width, then height", 1.3, true, workArea (1200, 650), {1097, 585}},
        {"never below half the base width", 1.0, false, workArea (400, 300), {450, 240}},
    };

    for (const auto& c : cases)
    {
        const auto size = WindowSizing::firstSize (base, c.scale, c.fromFile, c.area);
        EXPECT_EQ (size.width, c.expected.width) << c.what;
        EXPECT_EQ (size.height, c.expected.height) << c.what;
    }
}

TEST (WindowSizing, FittingShrinksOnlyWhatDoesNotFitAndHonoursTheHostScale)
{
    struct Case
    {
        const char* what;
        WindowSizing::Size current;
        double ratio;
        WindowSizing::Allowance allowance;
        std::optional<juce::Rectangle<int>> area;
        WindowSizing::Size expected;
    };

    const Case cases[] = {
        {"fits: unchanged", {765, 408}, 1.0, WindowSizing::chosenByUs, workArea (1366, 728), {765, 408}},
        {"no display: unchanged", {1170, 624}, 1.0, WindowSizing::chosenByUs, std::nullopt, {1170, 624}},
        // 1366 x 0.7 = 956.2 wide, 728 x 0.65 = 473.2 high: the height bounds it, 1170 x 473.2 / 624.
        {"too large for our allowance", {1170, 624}, 1.0, WindowSizing::chosenByUs, workArea (1366, 728), {887, 473}},
        {"a user's size may use more", {1170, 624}, 1.0, WindowSizing::chosenByUser, workArea (1366, 728), {1170, 624}},
        // Host scale 2: 1280 x 0.7 / 2 = 448 < 450.
        {"host scale 2 on 1280 x 1024", {765, 408}, 2.0, WindowSizing::chosenByUs, workArea (1280, 1024), {450, 240}},
        {"host scale 1.5, the user's allowance", {1035, 552}, 1.5, WindowSizing::chosenByUser, workArea (1280, 1024), {819, 437}},
    };

    for (const auto& c : cases)
    {
        const auto size = WindowSizing::fitSize (c.current, base, c.ratio, c.allowance, c.area);
        EXPECT_EQ (size.width, c.expected.width) << c.what;
        EXPECT_EQ (size.height, c.expected.height) << c.what;
    }
}
