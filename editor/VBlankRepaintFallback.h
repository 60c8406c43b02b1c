#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps the editor repainting where the display never announces its vertical blank.

    On Windows the framework holds every repaint back until a thread of its own hears the
    display's vertical blank (DXGI's WaitForVBlank). Wine answers that call with an error, so
    inside a Windows DAW on Linux the editor would stay as it was first drawn while the knobs, the
    value boxes and the meter change under it: typed text, an opened field, a turned knob all
    invisible until the window is covered and shown again. This listens for the blanks and, while
    none has come for `silenceMs`, hands the pending repaints to the system itself at the display's
    pace. Where the blanks come it notes them, and the editor's own timer asks it to look (check),
    so it wakes the message thread for nothing. Message thread only. */
class VBlankRepaintFallback : private juce::Timer
{
public:
    explicit VBlankRepaintFallback (juce::Component& editor);
    ~VBlankRepaintFallback() override;

    static constexpr int tickMs = 16;              // about one frame of a 60 Hz display
    static constexpr juce::uint32 silenceMs = 100; // six frames without a blank

    /** Whether the repaints must be handed over by hand: no blank for longer than `silenceMs`
        (or none ever). */
    static bool blanksHaveStopped (juce::uint32 nowMs, juce::uint32 lastBlankMs, bool anyBlankSeen);

    /** Looks whether the blanks still come (the editor calls this on each of its ticks); once
        they have stopped, a timer of its own hands the repaints over every `tickMs` until they
        come again. */
    void check();

private:
    void timerCallback() override;

    juce::Component& editor;
    juce::VBlankAttachment blanks;
    juce::uint32 lastBlankMs = 0;
    bool anyBlankSeen = false;
};
