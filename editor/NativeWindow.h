#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>

/** What the windowing system says about the native window behind a component: the small
    platform layer under `isOnScreen`. On Windows it asks user32 about the window handle and its
    root window, on X11 the X server about the host's top-level window; otherwise it asks the
    framework's peer. */
namespace NativeWindow
{
/** False when the window system hides the peer's window (on Windows, when it or a parent window
    has no visible style). */
bool isVisible (juce::ComponentPeer& peer);

/** The peer's own minimised state, as juce::Component::isShowing() reads it. On X11 it is false
    whenever isTopLevelMinimised() can answer: that walk starts at the peer's own window. */
bool isMinimised (juce::ComponentPeer& peer);

/** True when the top-level window that holds the peer's window is minimised: in a host the
    peer's window is a child of the host's window, which is the one the user minimises. On
    Windows the root ancestor is asked, on X11 the first ancestor the window manager manages;
    elsewhere the peer is the top-level window itself. */
bool isTopLevelMinimised (juce::ComponentPeer& peer);

#if JUCE_LINUX || JUCE_BSD
/** True when isTopLevelMinimised() can ask the X server: its walk up from the peer's window reads
    that window's own WM_STATE first, the state the framework reads for isMinimised(). */
bool walkReadsOwnState();
#endif

/** Answers about a few windows, each kept for `lifetimeMs`. On X11 the framework asks the server
    for a window's state on every call, a round trip that costs more than a whole meter tick; the
    meter and the graph ask on every tick, 50 times a second. Message thread only. */
class AnswerCache
{
public:
    static constexpr uint32_t lifetimeMs = 250;

    /** The answer for the window `windowId`: the kept one while it is younger than the lifetime,
        else a fresh one from `ask`. */
    bool get (uint32_t windowId, uint32_t nowMs, const std::function<bool()>& ask);

private:
    struct Answer
    {
        uint32_t windowId = 0;
        uint32_t askedAtMs = 0;
        bool value = false;
        bool used = false;
    };

    std::array<Answer, 4> answers{};
    size_t nextSlot = 0;
};
} // namespace NativeWindow
