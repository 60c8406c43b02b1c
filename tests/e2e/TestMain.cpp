#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    // No editor this program opens may ask the maker's server for updates: the update check's
    // test mode with the plug-in's own version offers nothing and fetches nothing. A test that
    // wants the dialog sets another version while it runs.
    ::setenv ("VELMOR_UPDATE_TEST", "1.0.0", 1);

    testing::InitGoogleTest (&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
