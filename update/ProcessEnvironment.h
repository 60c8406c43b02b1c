#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace velmor
{
/** The value of the process environment variable `name`, or nothing when it is not set
    (a variable set to an empty text gives an empty String). */
std::optional<juce::String> readEnvironmentVariable (const char* name);
} // namespace velmor
