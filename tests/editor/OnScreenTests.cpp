#include "editor/NativeWindow.h"
#include "editor/OnScreen.h"

#include <gtest/gtest.h>

TEST (OnScreen, ComponentOffTheDesktopFollowsTheVisibleFlagsOfItselfAndItsParents)
{
    juce::Component parent, child;
    parent.addChildComponent (child);

    EXPECT_FALSE (isOnScreen (child)); // child hidden
    child.setVisible (true);
    EXPECT_FALSE (isOnScreen (child)); // parent hidden
    parent.setVisible (true);
    EXPECT_TRUE (isOnScreen (child));
    EXPECT_TRUE (isOnScreen (parent));
}

namespace
{
/** Counts how often the window system would be asked, and answers what it is told to. */
struct WindowSystem
{
    bool minimised = false;
    int asked = 0;

    std::function<bool()> asker()
    {
        return [this]
        {
            ++asked;
            return minimised;
        };
    }
};
} // namespace

TEST (OnScreen, AWindowsStateIsAskedAgainOnlyOnceItsAnswerIsAQuarterSecondOld)
{
    NativeWindow::AnswerCache cache;
    WindowSystem window;
    const auto ask = window.asker();
    constexpr uint32_t start = 1000;

    EXPECT_FALSE (cache.get (7, start, ask));
    window.minimised = true;

    // Ticks of the meter (33 ms) and the graph (50 ms) within the lifetime share one answer.
    for (uint32_t t : {start + 33, start + 50, start + 249})
        EXPECT_FALSE (cache.get (7, t, ask)) << t;
    EXPECT_EQ (window.asked, 1);

    EXPECT_TRUE (cache.get (7, start + NativeWindow::AnswerCache::lifetimeMs, ask));
    EXPECT_EQ (window.asked, 2);
}

TEST (OnScreen, EachWindowHasItsOwnAnswerAndAClosedOneMakesRoom)
{
    NativeWindow::AnswerCache cache;
    std::array<WindowSystem, 6> windows;
    for (size_t i = 0; i < windows.size(); ++i)
        windows[i].minimised = i % 2 == 1;

    // Six windows through four slots, twice: every answer is its own window's.
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < windows.size(); ++i)
            EXPECT_EQ (cache.get ((uint32_t) i + 1, 5000, windows[i].asker()), windows[i].minimised) << i;

    // The two newest stay kept while the others were pushed out and asked again.
    EXPECT_EQ (windows[5].asked, 2);
    windows[5].minimised = false;
    EXPECT_TRUE (cache.get (6, 5001, windows[5].asker()));
    EXPECT_EQ (windows[5].asked, 2);
}

TEST (OnScreen, TheAnswersAgeRightAcrossTheMillisecondCountersWrap)
{
    NativeWindow::AnswerCache cache;
    WindowSystem window;
    const auto ask = window.asker();
    const uint32_t beforeWrap = 0xffffffffu - 100;

    cache.get (1, beforeWrap, ask);
    cache.get (1, beforeWrap + 200, ask); // 99 after the wrap, 200 ms on
    EXPECT_EQ (window.asked, 1);
    cache.get (1, beforeWrap + 300, ask);
    EXPECT_EQ (window.asked, 2);
}
