#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The per-user window settings file, "Window.xml" beside the user presets: the last window
    scale the user chose, as `<VelmorWindow scale="1.15"/>`. Every instance and project shares it. */
namespace WindowSettings
{
/** Stored scales outside this range are ignored. */
constexpr double minimumScale = 0.5;
constexpr double maximumScale = 1.3;

/** The settings file under the application-data folder `baseFolder`; an empty File when the
    folder is unknown, so nothing is read or written anywhere. */
juce::File fileIn (const juce::File& baseFolder);

/** The scale stored in a settings document, when it has one in range. The root's name plays no
    part; anything unreadable counts as no stored scale. */
std::optional<double> parseScale (const juce::String& documentText);

/** `parseScale` of the file's content; nothing for a missing, unreadable or oversized file. */
std::optional<double> readScale (const juce::File& file);

/** Replaces the file with one holding `scale`, creating its folder when needed. The old file
    stays whole if anything fails. False when the file is empty or cannot be written. */
bool writeScale (const juce::File& file, double scale);
} // namespace WindowSettings
