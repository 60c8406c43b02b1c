#include "VBlankRepaintFallback.h"

#include "OnScreen.h"

VBlankRepaintFallback::VBlankRepaintFallback (juce::Component& editorToWatch)
    : editor (editorToWatch)
    , blanks (&editorToWatch, [this]
              {
                  lastBlankMs = juce::Time::getMillisecondCounter();
                  anyBlankSeen = true; })
{
    startTimer (tickMs);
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
    auto* peer = editor.getPeer();
    if (peer == nullptr || !isOnScreen (editor))
        return;

    if (blanksHaveStopped (juce::Time::getMillisecondCounter(), lastBlankMs, anyBlankSeen))
        peer->performAnyPendingRepaintsNow();
}
