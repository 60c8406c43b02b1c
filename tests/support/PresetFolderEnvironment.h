#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

/** Points the user presets of every processor a test program creates at a temporary folder that
    is deleted at the end, never at the application-data folder of the person running the tests.
    Each program adds it in its main(): one registered by a static object in this library would
    be lost whenever the linker leaves that object out. */
class PresetFolderEnvironment : public testing::Environment
{
public:
    /** The folder, the same for the whole program: a test that points the presets elsewhere for a
        while points them back here. */
    static const juce::File& folder();

    void SetUp() override;
    void TearDown() override;
};
