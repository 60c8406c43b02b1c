/*
 * Records the time of each vertical blank the attachment reports; check, called from outside,
 * starts a 16 ms timer once the blanks stop, and each tick flushes the peer's pending repaints
 * until a blank comes again and the timer stops itself.
 */
#include "VBlankRepaintFallback.h"

#include "OnScreen.h"

VBlankRepaintFallback::VBlankRepaintFallback (juce::Component& editorToWatch)
    : editor (editorToWatch)
    , blanks (&editorToWatch, [this]
              {
                  lastBlankMs = juce::Time::getMillisecondCounter();
                  anyBlankSeen = true; })
{
}

VBlankRepaintFallback::~VBlankRepaintFallback()
{
    stopTimer();
}

bool VBlankRepaintFallback::blanksHaveStopped (juce::uint32 nowMs, juce::uint32 lastBlankMs, bool anyBlankSeen)
{
    // Unsigned difference: right across the counter's wrap.
    return !anyBlankSeen || nowMs - lastBlankMs > silenceMs;
}

void VBlankRepaintFallback::check()
{
    if (!isTimerRunning() && blanksHaveStopped (juce::Time::getMillisecondCounter(), lastBlankMs, anyBlankSeen))
    {
        startTimer (tickMs);
        // Runs at once, so the first flush does not wait a whole tick.
        timerCallback();
    }
}

void VBlankRepaintFallback::timerCallback()
{
    if (!blanksHaveStopped (juce::Time::getMillisecondCounter(), lastBlankMs, anyBlankSeen))
    {
        stopTimer();
        return;
    }

    if (auto* peer = editor.getPeer(); peer != nullptr && isOnScreen (editor))
        peer->performAnyPendingRepaintsNow();
}
