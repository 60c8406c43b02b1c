#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the windowing system says about the native window behind a component: the small
    platform layer under `isOnScreen`. On Windows it asks user32 about the window handle and its
    root window; elsewhere it asks the framework's peer, which is our top-level window. */
namespace NativeWindow
{
/** False when the window system hides the peer's window (on Windows, when it or a parent window
    has no visible style). */
bool isVisible (juce::ComponentPeer& peer);

/** True when a window that holds the peer's window, up to the root, is minimised. The peer's
    own minimised state is part of juce::Component::isShowing(); on systems other than Windows
    the peer is the top-level window itself, so there is nothing further up to ask. */
bool isTopLevelMinimised (juce::ComponentPeer& peer);
} // namespace NativeWindow
