#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace velmor
{

/** A choice parameter whose value is always a whole index.

    JUCE's own choice parameter stores whatever normalised value a host writes and only rounds
    when it is read, so a host can read back 0.3 where the plug-in acts on "Hall". This one
    snaps at once: any write lands on the nearest choice, and a host reads back exactly
    0, 0.5 or 1 for three choices.
*/
class SnappedChoice : public juce::RangedAudioParameter
{
public:
    SnappedChoice (const juce::ParameterID& parameterID,
                   const juce::String& parameterName,
                   const juce::StringArray& choices,
                   int defaultIndex,
                   const juce::AudioParameterChoiceAttributes& attributes = {});

    int getIndex() const noexcept { return (int) index.load (std::memory_order_relaxed); }

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    juce::StringArray getAllValueStrings() const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

    const juce::StringArray choices;

private:
    int indexForValue (float normalisedValue) const noexcept;
    int lastIndex() const noexcept { return juce::jmax (0, choices.size() - 1); }

    const juce::NormalisableRange<float> range;
    std::atomic<float> index; // written by the host or the message thread, read anywhere
    const float defaultValue;
    const std::function<juce::String (int, int)> indexToText;
    const std::function<int (const juce::String&)> textToIndex;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SnappedChoice)
};

} // namespace velmor
