#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The system's pointer and keyboard, driven through the X server's test extension by xdotool:
    the windows get the same events, in the same order, as from a person's hands, and the window
    manager moves the keyboard focus on every click as it does for them. The message loop runs
    while xdotool works, so the plug-in's window handles each event as it arrives. */
namespace DesktopInput
{
/** True when xdotool can run against the test's display. */
bool available();

/** How a click presses and releases the button. */
enum class Click
{
    quick, // press and release back to back, as a touchpad's tap sends them
    held   // the button stays down for 80 ms, as a hand's click
};

/** Moves the pointer to `screenPoint` (physical pixels), lets the window see it arrive, then clicks. */
bool clickAt (juce::Point<int> screenPoint, Click click);

/** Presses key combinations one after another, in xdotool's names ("ctrl+a", "3", "Return"). */
bool pressKeys (const juce::StringArray& keys);

/** Types `text` as key strokes. */
bool typeText (const juce::String& text);

/** Moves the pointer to `screenPoint` without clicking. */
bool moveTo (juce::Point<int> screenPoint);

/** Which X window has the keyboard focus and which one the window manager counts as active, in
    words, for a failing test to say. */
juce::String describeKeyboardFocus();
} // namespace DesktopInput
