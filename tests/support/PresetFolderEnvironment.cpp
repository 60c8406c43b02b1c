/*
 * Gives the whole test program one temporary preset folder: SetUp points the user preset store at
 * it before any test runs, and TearDown deletes it after all tests.
 */
#include "PresetFolderEnvironment.h"

#include "presets/UserPresetStore.h"

const juce::File& PresetFolderEnvironment::folder()
{
    static const juce::File shared = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                         .getChildFile ("velmor-test-presets-" + juce::Uuid().toString());
    return shared;
}

void PresetFolderEnvironment::SetUp()
{
    UserPresetStore::setBaseFolderOverride (folder());
}

void PresetFolderEnvironment::TearDown()
{
    folder().deleteRecursively();
}
