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

TEST (GraphWindow, RepaintsWaitForTheDisplayFrameWhenAskedTo)
{
    ASSERT_TRUE (windowManagerIsRunning()) << "This test needs a window manager in the X display: "
                                              "run it through scripts/with-window-manager.sh";
    Fixture fx (2);
    auto& graph = *fx.graph;
    graph.setRepaintsWaitForFrame (true);
    graph.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    ASSERT_TRUE (dispatchUntil ([&]
                                { return graph.isShowing(); },
                                10000));

    // Painted whenever any part of the graph is.
    struct PaintCounter : juce::Component
    {
        void paint (juce::Graphics&) override { ++paints; }
        int paints = 0;
    } counter;
    counter.setInterceptsMouseClicks (false, false);
    graph.addAndMakeVisible (counter);
    counter.setBounds (graph.getLocalBounds());
    dispatchUntil ([] { return false; }, 300); // the window's first paint
    graph.frameTick();
    dispatchUntil ([] { return false; }, 300);
    counter.paints = 0;

    // A knob's move: the tick asks for its toast, and nothing is painted until the next frame.
    fx.processor->parameters.getParameter ("decay")->setValueNotifyingHost (0.7f);
    EXPECT_GT (graph.tick().numRepaints, 0);
    EXPECT_EQ (graph.getToastText(), "DECAY  " + fx.processor->parameters.getParameter ("decay")->getCurrentValueAsText());
    EXPECT_FALSE (dispatchUntil ([&]
                                 { return counter.paints > 0; },
                                 300));
    graph.frameTick();
    EXPECT_TRUE (dispatchUntil ([&]
                                { return counter.paints > 0; },
                                5000));

    graph.removeChildComponent (&counter);
    graph.removeFromDesktop();
}
