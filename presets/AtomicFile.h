#pragma once

#include <juce_core/juce_core.h>

/** Writing a file so that a crash, a full disk or a failed write never leaves it truncated. */
namespace AtomicFile
{
/** Writes `numBytes` to a temporary file in the target's folder and then renames it over
    `target`, so the target is always either the old file or the complete new one. The target's
    folder must exist. False (and the target untouched, no temporary file left) on any failure. */
bool replace (const juce::File& target, const void* data, size_t numBytes);
} // namespace AtomicFile
