#pragma once

#include "SetParameter.h"
#include "plugin/ParameterLayout.h"
#include "plugin/VelmorVerbAudioProcessor.h"

#include <gtest/gtest.h>

/** Prepares a processor for the given layout (1 or 2 channels in and out). */
inline void prepare (VelmorVerbAudioProcessor& processor, int numChannels, double sampleRate, int blockSize)
{
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    ASSERT_TRUE (processor.setBusesLayout ({ { set }, { set } }));
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}
