#pragma once

#include <juce_graphics/juce_graphics.h>

/** What the screen shows in `physicalArea` (screen pixels), as an opaque ARGB image, read the way
    a screenshot tool reads it, so that windows of other modules (a plug-in's own view inside the
    host's window) are in the picture. A null image where the system offers no such reading. */
juce::Image grabScreenArea (juce::Rectangle<int> physicalArea);

/** Writes `image` as a PNG to `file`, replacing what was there; false if it could not. */
bool saveScreenPicture (const juce::Image& image, const juce::File& file);

/** How many colours a picture has, counting every other pixel of every other row: a window that
    drew nothing is one flat colour. */
int countColours (const juce::Image& image);
