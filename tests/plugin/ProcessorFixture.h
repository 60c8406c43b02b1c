#pragma once

#include "ParameterLayout.h"
#include "VelmorVerbAudioProcessor.h"

#include <gtest/gtest.h>

/** Sets a parameter through the host-facing interface, in its own units. */
inline void setParameter (VelmorVerbAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** Prepares a processor for the given layout (1 or 2 channels in and out). */
inline void prepare (VelmorVerbAudioProcessor& processor, int numChannels, double sampleRate, int blockSize)
{
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    ASSERT_TRUE (processor.setBusesLayout ({ { set }, { set } }));
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}
