#include "DispatchUntil.h"

#include <juce_events/juce_events.h>

namespace juce
{
// The framework's own message-loop step (its Linux and Windows messaging code); the modal
// dispatch loop is switched off in this build.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

bool dispatchUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (!done() && juce::Time::getMillisecondCounter() < end)
        juce::dispatchNextMessageOnSystemQueue (false);

    return done();
}
