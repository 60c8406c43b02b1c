#pragma once

#include "ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The parameter tree's tags, and the host ids of the nine controls in host order. */
namespace ParamIDs
{
/** All nine, in the order the host sees them. */
inline const std::array<juce::Identifier, numParameters> all = []
{
    std::array<juce::Identifier, numParameters> ids;
    for (size_t i = 0; i < numParameters; ++i)
        ids[i] = parameterTable[i].id;
    return ids;
}();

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

/** The text of `value` in `unit` (a choice shows its name). */
juce::String of (Unit unit, float value);
} // namespace ValueText

/** The tooltip of a control, as the editor shows it. */
juce::String tooltipOf (Param param);

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
