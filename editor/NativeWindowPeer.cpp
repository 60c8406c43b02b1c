// The framework's view of a window, for the visibility test on systems other than Windows.
#include "NativeWindow.h"

namespace NativeWindow
{
bool AnswerCache::get (uint32_t windowId, uint32_t nowMs, const std::function<bool()>& ask)
{
    for (auto& answer : answers)
        if (answer.used && answer.windowId == windowId)
        {
            // Unsigned difference: right across the millisecond counter's wrap.
            if (nowMs - answer.askedAtMs >= lifetimeMs)
            {
                answer.value = ask();
                answer.askedAtMs = nowMs;
            }
            return answer.value;
        }

    // A window not seen yet takes the oldest slot in turn; closed windows fall out that way.
    auto& answer = answers[nextSlot];
    nextSlot = (nextSlot + 1) % answers.size();
    answer = {windowId, nowMs, ask(), true};
    return answer.value;
}
} // namespace NativeWindow

#ifndef _WIN32

namespace NativeWindow
{
bool isVisible (juce::ComponentPeer& peer)
{
    return peer.getComponent().isVisible();
}

bool isMinimised (juce::ComponentPeer& peer)
{
#if JUCE_LINUX || JUCE_BSD
    if (walkReadsOwnState())
        return false; // answered by isTopLevelMinimised(), one round trip fewer per look
#endif

    // The framework reads the window's WM_STATE from the X server on every call. Minimising
    // and restoring a window are seen here at most a quarter of a second late, while nobody
    // can see the window anyway or it has just come back.
    static AnswerCache cache;
    return cache.get (peer.getUniqueID(), juce::Time::getMillisecondCounter(), [&peer]
                      { return peer.isMinimised(); });
}

#if !(JUCE_LINUX || JUCE_BSD) // X11 walks up to the host's window: NativeWindowX11.cpp
bool isTopLevelMinimised (juce::ComponentPeer&)
{
    // Here the peer is the framework's top-level window, and isMinimised() has answered for it.
    return false;
}
#endif
} // namespace NativeWindow

#endif
