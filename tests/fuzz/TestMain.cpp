#include "presets/UserPresetStore.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juce;
    UserPresetStore::setBaseFolderOverride (juce::File()); // no folder: the processors read no presets
    return RUN_ALL_TESTS();
}
