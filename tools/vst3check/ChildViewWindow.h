#pragma once

#include <juce_graphics/juce_graphics.h>

#include <pluginterfaces/gui/iplugview.h>

#include <memory>

/** A plug-in window as a Windows DAW makes one: a top-level window of the host holding a child
    window, created as a child (WS_CHILD) from the start, to which the plug-in's view is attached
    as an HWND. The host answers the view's resize requests, and on close detaches the view before
    its windows go. Windows only; call from the thread that runs the message loop. */
class ChildViewWindow
{
public:
    /** Makes the windows at `topLeft` (screen pixels), attaches `view` and shows them. */
    ChildViewWindow (Steinberg::IPlugView& view, const juce::String& title, juce::Point<int> topLeft);

    /** Detaches the view (`removed`, no frame) and destroys the windows. */
    ~ChildViewWindow();

    ChildViewWindow (const ChildViewWindow&) = delete;
    ChildViewWindow& operator= (const ChildViewWindow&) = delete;

    /** Empty when the view took the child window, otherwise what went wrong. */
    juce::String attachError() const;

    /** The child window's client area on the screen, in physical pixels. */
    juce::Rectangle<int> viewArea() const;

    /** Whether the child window was made WS_CHILD, not WS_POPUP, and sits inside the top level. */
    bool isChildOfTopLevel() const;

    /** How many times the view asked the host for another size. */
    int resizeRequests() const;

    /** Runs the thread's message loop for `milliseconds`, as a host's does while its window is
        open: every window of the thread gets its messages, the plug-in's included. */
    static void runMessageLoop (int milliseconds);

private:
    struct Frame;
    std::unique_ptr<Frame> frame;
};
