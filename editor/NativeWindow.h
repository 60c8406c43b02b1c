#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>

/** What the windowing system says about the native window behind a component: the small
    platform layer under `isOnScreen`. On Windows it asks user32 about the window handle and its
    root window; elsewhere it asks the framework's peer, which is our top-level window. */
namespace NativeWindow
{
/** False when the window system hides the peer's window (on Windows, when it or a parent window
    has no visible style). */
bool isVisible (juce::ComponentPeer& peer);

/** The peer's own minimised state, as juce::Component::isShowing() reads it. */
bool isMinimised (juce::ComponentPeer& peer);

/** True when a window that holds the peer's window, up to the root, is minimised. On systems
    other than Windows the peer is the top-level window itself, so there is nothing further up
    to ask. */
bool isTopLevelMinimised (juce::ComponentPeer& peer);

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
