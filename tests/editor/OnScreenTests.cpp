#include "OnScreen.h"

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
