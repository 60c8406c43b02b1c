#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// True while a person could see the component: it and every parent are visible and, once it sits
// in a desktop window, that window is showing and not minimised. Timers of the meter and the
// graph skip their work while this is false.
bool isOnScreen (const juce::Component& component);
