// The graph in a real window: arrow keys reach it from a focused tab as a user's keys do.
#include "DispatchUntil.h"
#include "GraphTestSupport.h"
#include "WindowManagerCheck.h"
#include "graph/VerbGraphViewTab.h"

using namespace GraphTest;

TEST (GraphWindow, ArrowKeysOnAFocusedTabMoveTheViewAndTheFocus)
{
    ASSERT_TRUE (windowManagerIsRunning()) << "This test needs a window manager in the X display: "
                                              "run it through scripts/with-window-manager.sh";
    Fixture fx (2);
    auto& graph = *fx.graph;
    graph.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    ASSERT_TRUE (dispatchUntil ([&]
                                { return graph.isShowing(); },
                                10000));

    const auto focus = [&] (int tab)
    {
        return dispatchUntil ([&]
                              {
                                  graph.getTab (tab).grabKeyboardFocus();
                                  return graph.getTab (tab).hasKeyboardFocus (false); },
                              10000);
    };
    const auto press = [&] (const juce::KeyPress& key)
    { return graph.getPeer()->handleKeyPress (key); };
    using KP = juce::KeyPress;

    ASSERT_TRUE (focus (2));
    EXPECT_TRUE (press (KP (KP::rightKey))); // TONE wraps round to OVERLAP
    EXPECT_EQ (fx.processor->graphView, 0);
    EXPECT_TRUE (graph.getTab (0).hasKeyboardFocus (false));
    EXPECT_TRUE (graph.getTab (0).selected);

    EXPECT_FALSE (press (KP (KP::leftKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (fx.processor->graphView, 0);

    EXPECT_TRUE (press (KP (KP::leftKey))); // OVERLAP wraps round to TONE
    EXPECT_EQ (fx.processor->graphView, 2);
    EXPECT_TRUE (graph.getTab (2).hasKeyboardFocus (false));

    // With the focus off the tabs the graph leaves the keys alone.
    graph.giveAwayKeyboardFocus();
    EXPECT_FALSE (press (KP (KP::rightKey)));
    EXPECT_EQ (fx.processor->graphView, 2);

    graph.removeFromDesktop();
}
