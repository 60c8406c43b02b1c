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
    // Where the blanks come, as on any Windows machine with a display, this is all a tick does.
    if (!blanksHaveStopped (juce::Time::getMillisecondCounter(), lastBlankMs, anyBlankSeen))
        return;

    if (auto* peer = editor.getPeer(); peer != nullptr && isOnScreen (editor))
        peer->performAnyPendingRepaintsNow();
}
