#include "PresetFolderEnvironment.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    // Every processor this program creates keeps its user presets in a temporary folder.
    testing::AddGlobalTestEnvironment (new PresetFolderEnvironment);
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
