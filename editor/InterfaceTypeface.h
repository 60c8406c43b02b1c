#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velmor
{
/** Families that can play the editor's default sans-serif face on this platform, best first.
    Every one covers Latin and Japanese: the framework draws each text with a single typeface
    and has no glyph fallback, so the Japanese tooltips need a face that carries both. */
juce::StringArray interfaceTypefaceCandidates();

/** The first candidate found among `installedFamilies`, or an empty string when none is there
    (the framework's own default face then stays in use). */
juce::String chooseInterfaceTypeface (const juce::StringArray& candidates, const juce::StringArray& installedFamilies);

/** The family chosen for this system; looked up once per process. */
const juce::String& interfaceTypefaceName();

/** Makes `lookAndFeel` resolve the default sans-serif face to the chosen family. */
void useInterfaceTypeface (juce::LookAndFeel& lookAndFeel);

/** Does the same for the framework's default look-and-feel. Fonts are resolved through the
    default look-and-feel whatever look-and-feel a component has, so this is the call that
    reaches every text of the editor, the framework's own widgets included. */
void useInterfaceTypefaceEverywhere();
} // namespace velmor
