#pragma once

#include <juce_core/juce_core.h>

/** A fresh empty folder under the system's temporary folder, deleted with everything in it.
    Tests write their settings, presets and fake home folders here, never into the folders of the
    person running them. */
struct TemporaryFolder
{
    TemporaryFolder();
    ~TemporaryFolder();

    TemporaryFolder (const TemporaryFolder&) = delete;
    TemporaryFolder& operator= (const TemporaryFolder&) = delete;

    const juce::File folder;
};
