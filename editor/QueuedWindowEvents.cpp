// Needs the framework's X11 declarations, which its precompiled header leaves out
// (the build compiles this file without it).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "QueuedWindowEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
#include <juce_events/native/juce_linux_EventLoopInternal.h>

bool QueuedWindowEvents::dispatch()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return false;

    // Only what is queued already: this reads nothing from the server.
    auto& xlib = *juce::X11Symbols::getInstance();
    if (xlib.xEventsQueued (display, QueuedAlready) <= 0)
        return false;

    // The framework's own handler for its connection, as if the socket had turned readable.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (xlib.xConnectionNumber (display));
    return true;
}

#else

bool QueuedWindowEvents::dispatch()
{
    return false;
}

#endif
