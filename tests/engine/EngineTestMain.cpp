#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

int main (int argc, char** argv)
{
    // The engine needs only juce_core and juce_audio_basics; no message loop.
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
