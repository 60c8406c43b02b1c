#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** One line of the check's result: passed or not, and what was seen. */
using CheckReport = std::function<void (bool ok, const juce::String& what)>;

/** Opens the plug-in's editor the way a Windows DAW does (its own top-level window, a child
    window attached to the plug-in's view), saves what the screen shows of it to `snapshot`, and
    types into it with the system's input events: a click elsewhere in the editor, then a quick
    and a held click into the DECAY value box, Ctrl+A, a number and Return. The typed number must
    reach the plug-in. Pictures of the typed numbers go beside `snapshot`. Windows only. */
void checkEditorInChildWindow (const juce::File& moduleBinary, const juce::File& snapshot, const CheckReport& report);
