#include "VBlankRepaintFallback.h"

#include "OnScreen.h"

VBlankRepaintFallback::VBlankRepaintFallback (juce::Component& editorToWatch)
    : editor (editorToWatch)
    , blanks (&editorToWatch, [this]
              {
                  lastBlankMs = juce::Time::getMillisecondCounter();
                  anyBlankSeen = true; })
{
    startTimer ((int) silenceMs);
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

void VBlankRepaintFallback::timerCallback()
{
    // Where the blanks come, as on any machine with a display, a look every `silenceMs` is all
    // this costs; once they have stopped it hands the repaints over at the display's pace.
    const auto stopped = blanksHaveStopped (juce::Time::getMillisecondCounter(), lastBlankMs, anyBlankSeen);
    if (const auto interval = stopped ? tickMs : (int) silenceMs; getTimerInterval() != interval)
        startTimer (interval);

    if (!stopped)
        return;

    if (auto* peer = editor.getPeer(); peer != nullptr && isOnScreen (editor))
        peer->performAnyPendingRepaintsNow();
}
