/*
 * Converts value into the parameter's 0-to-1 range and sets it so that host and listeners are
 * notified.
 */
#include "SetParameter.h"

#include <gtest/gtest.h>

void setParameter (VelmorVerbAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}
