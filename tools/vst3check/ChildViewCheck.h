#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** One line of the check's result: passed or not, and what was seen. */
using CheckReport = std::function<void (bool ok, const juce::String& what)>;

/** Opens the plug-in's editor the way a Windows DAW does (its own top-level window, a child
    window attached to the plug-in's view), saves what the screen shows of it to `snapshot`, and
    types into it: a click elsewhere in the editor, then a quick and a held click into the DECAY
    value box, Ctrl+A, a number and Return. The typed number must reach the plug-in. The clicks and
    keys are the system's input events (SendInput); with an `outsideInputFolder` the same is done
    again with events that a program outside sends on the check's request (see InputFromOutside).
    Pictures of the typed numbers go beside `snapshot`. Windows only. */
void checkEditorInChildWindow (const juce::File& moduleBinary, const juce::File& snapshot, const juce::File& outsideInputFolder,
                               const CheckReport& report);
