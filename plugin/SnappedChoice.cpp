/*
 * Implements a choice parameter that stores a whole index in an atomic float and gives hosts the
 * normalised position of that index. Writes, display text and text parsing all pass through the
 * same limit, map and snap onto the 0..last-index range with step 1, so a host never reads back a
 * value between two choices; getValue converts the stored index back into 0..1.
 */
#include "SnappedChoice.h"

#include <cmath>

namespace velmor
{

SnappedChoice::SnappedChoice (const juce::ParameterID& parameterID,
                              const juce::String& parameterName,
                              const juce::StringArray& choicesToUse,
                              int defaultIndex,
                              const juce::AudioParameterChoiceAttributes& attributes)
    : juce::RangedAudioParameter (parameterID, parameterName, attributes.getAudioProcessorParameterWithIDAttributes()),
      choices (choicesToUse),
      range (0.0f, (float) juce::jmax (1, choicesToUse.size() - 1), 1.0f),
      index ((float) defaultIndex),
      defaultValue (range.convertTo0to1 (range.snapToLegalValue ((float) defaultIndex))),
      indexToText (attributes.getStringFromValueFunction()),
      textToIndex (attributes.getValueFromStringFunction())
{
}

// With three choices the range is 0..2: a write of 0.3 maps to 0.6, snaps to 1, and then reads
// back as 0.5. The final limit matters for a single choice, whose range still ends at 1 while its
// last index is 0.
int SnappedChoice::indexForValue (float normalisedValue) const noexcept
{
    const auto limited = juce::jlimit (0.0f, 1.0f, normalisedValue);
    const auto nearest = juce::roundToInt (range.snapToLegalValue (range.convertFrom0to1 (limited)));
    return juce::jlimit (0, lastIndex(), nearest);
}

float SnappedChoice::getValue() const
{
    return range.convertTo0to1 (range.snapToLegalValue (index.load (std::memory_order_relaxed)));
}

void SnappedChoice::setValue (float newValue)
{
    // A NaN from a host carries no choice at all: keep the one we have.
    if (std::isnan (newValue))
        return;

    index.store ((float) indexForValue (newValue), std::memory_order_relaxed);
}

float SnappedChoice::getDefaultValue() const { return defaultValue; }

int SnappedChoice::getNumSteps() const { return choices.size(); }

bool SnappedChoice::isDiscrete() const { return true; }

juce::String SnappedChoice::getText (float normalisedValue, int maximumLength) const
{
    // A NaN shows the first choice, not the stored one.
    const auto i = std::isnan (normalisedValue) ? 0 : juce::jmax (0, indexForValue (normalisedValue));

    if (indexToText)
        return indexToText (i, maximumLength);

    return choices[i];
}

float SnappedChoice::getValueForText (const juce::String& text) const
{
    // Text matching no choice gives -1 from indexOf, which the limit turns into the first choice.
    const auto found = textToIndex ? textToIndex (text) : choices.indexOf (text);
    const auto i = juce::jlimit (0, lastIndex(), found);
    return range.convertTo0to1 (range.snapToLegalValue ((float) i));
}

juce::StringArray SnappedChoice::getAllValueStrings() const { return choices; }

} // namespace velmor
