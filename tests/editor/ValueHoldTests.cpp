#include "editor/ValueHold.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// `shown` after each push of `values`.
std::vector<float> shownAfterEach (ValueHold hold, const std::vector<float>& values)
{
    std::vector<float> shown;
    for (auto v : values)
    {
        hold.push (v);
        shown.push_back (hold.shown);
    }
    return shown;
}

std::vector<float> repeated (float value, int count) { return std::vector<float> ((size_t) count, value); }

template <typename... Parts>
std::vector<float> joined (const Parts&... parts)
{
    std::vector<float> all;
    (all.insert (all.end(), parts.begin(), parts.end()), ...);
    return all;
}
} // namespace

TEST (ValueHold, FirstPushShowsAtOnce)
{
    for (auto mode : {0, 2})
    {
        ValueHold hold;
        hold.mode = mode;
        EXPECT_FALSE (hold.valid);
        hold.push (-20.0f);
        EXPECT_TRUE (hold.valid);
        EXPECT_EQ (hold.shown, -20.0f);
        EXPECT_EQ (hold.holdTicks, mode == 0 ? 30 : 0);
    }
}

TEST (ValueHold, MaximumModeHoldsANewMaximumThirtyPushesThenFollowsEachWindowsMaximum)
{
    // A peak of -10 and then a steady -20: the peak stands through the 30-push hold and the
    // window of 8 that ends after it (pushes 2..32), then the display drops to -20.
    const auto shown = shownAfterEach ({}, joined (std::vector<float>{-10.0f}, repeated (-20.0f, 40)));
    for (size_t i = 0; i < 32; ++i)
        EXPECT_EQ (shown[i], -10.0f) << "push " << i + 1;
    for (size_t i = 32; i < shown.size(); ++i)
        EXPECT_EQ (shown[i], -20.0f) << "push " << i + 1;
}

TEST (ValueHold, MaximumModeShowsTheLoudestOfEachWindowOnceTheHoldIsOver)
{
    ValueHold hold;
    hold.push (-10.0f);
    for (int i = 0; i < 32; ++i)
        hold.push (-30.0f);
    ASSERT_EQ (hold.shown, -30.0f);
    ASSERT_EQ (hold.tickCount, 0);

    // Windows of 8 pushes, all below the display: it changes only when a window closes, to the
    // loudest value of that window (the last value of the window before counts in, too).
    const auto windows = joined (repeated (-50.0f, 8), std::vector<float>{-50.0f, -42.0f}, repeated (-50.0f, 6), repeated (-50.0f, 8));
    const auto shown = shownAfterEach (hold, windows);
    for (size_t i = 0; i < shown.size(); ++i)
    {
        const auto expected = i < 15 ? -30.0f : (i < 23 ? -42.0f : -50.0f);
        EXPECT_EQ (shown[i], expected) << "push " << i + 1;
    }

    for (auto v : windows)
        hold.push (v);
    hold.push (-45.0f); // louder than the display: shows at once and holds again
    EXPECT_EQ (hold.shown, -45.0f);
    EXPECT_EQ (hold.holdTicks, 30);
}

TEST (ValueHold, AverageModeChangesOncePerEightPushesToTheirMean)
{
    ValueHold hold;
    hold.mode = 2;
    const auto shown = shownAfterEach (hold, {4.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 10.0f, 10.0f, 10.0f, 10.0f, 10.0f, 10.0f, 10.0f, 10.0f});

    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ (shown[i], 4.0f) << "push " << i + 1;
    EXPECT_EQ (shown[8], 4.5f); // mean of 1..8
    for (size_t i = 9; i < 16; ++i)
        EXPECT_EQ (shown[i], 4.5f) << "push " << i + 1;
    EXPECT_EQ (shown[16], 10.0f);
}
