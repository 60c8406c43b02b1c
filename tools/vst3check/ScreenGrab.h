#pragma once

#include <juce_graphics/juce_graphics.h>

/** What the screen shows in `physicalArea` (screen pixels), as an opaque ARGB image, read the way
    a screenshot tool reads it, so that windows of other modules (a plug-in's own view inside the
    host's window) are in the picture. A null image where the system offers no such reading. */
juce::Image grabScreenArea (juce::Rectangle<int> physicalArea);
