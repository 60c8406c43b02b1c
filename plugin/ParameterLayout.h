#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Identifiers of the nine host parameters and the tree that holds them. */
namespace ParamIDs
{
inline const juce::Identifier type { "type" };
inline const juce::Identifier size { "size" };
inline const juce::Identifier decay { "decay" };
inline const juce::Identifier predelay { "predelay" };
inline const juce::Identifier lowcut { "lowcut" };
inline const juce::Identifier lowdamp { "lowdamp" };
inline const juce::Identifier highdamp { "highdamp" };
inline const juce::Identifier duck { "duck" };
inline const juce::Identifier mix { "mix" };

/** All nine, in the order the host sees them. */
inline const std::array<juce::Identifier, 9> all { type, size, decay, predelay, lowcut, lowdamp, highdamp, duck, mix };

inline const juce::Identifier params { "PARAMS" };
inline const juce::Identifier param { "PARAM" };
} // namespace ParamIDs

/** Value texts shown by hosts, knobs and the graph's toast. Whole numbers round ties to even. */
namespace ValueText
{
juce::String percent (float value);
juce::String seconds (float value);
juce::String milliseconds (float value);
juce::String hertz (float value);
} // namespace ValueText

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
