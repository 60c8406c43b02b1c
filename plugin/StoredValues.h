#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** Reading numbers that come from outside (host state, preset files, snapshots): anything may be
    stored there, and nothing read back may crash the plug-in or push a parameter out of range. */
namespace StoredValues
{
/** A stored number as a double, text read as the framework reads it but without its overflow on
    an absurdly long exponent (such a number is infinite or zero). Nothing for a missing or blank
    value or NaN. */
std::optional<double> toDouble (const juce::var& value);

/** A stored number as an int, truncated toward zero. Missing values and NaN give `fallback`;
    numbers beyond the int range give the nearest bound. */
int toInt (const juce::var& value, int fallback);

/** The value `parameter` would really hold for a stored value in its own units: limited to the
    range, snapped to its steps, exactly as the parameter stores it. Nothing for NaN or a missing
    value. */
std::optional<float> legalValue (const juce::RangedAudioParameter& parameter, const juce::var& stored);

/** Makes every "PARAM" child of a parameter tree (or snapshot) that names one of `parameters`
    carry a legal value. A child without a usable value is removed: restoring the tree then gives
    that parameter its default, applying it as a snapshot leaves the parameter as it is. Children
    for unknown ids are kept untouched. */
void makeLegal (juce::ValueTree& parameterTree, juce::AudioProcessorValueTreeState& parameters);
} // namespace StoredValues
