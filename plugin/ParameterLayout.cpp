#include "ParameterLayout.h"

#include "SnappedChoice.h"

namespace ValueText
{
juce::String percent (float value) { return juce::String (juce::roundToInt (value)) + " %"; }

juce::String seconds (float value)
{
    // Two decimals below ten seconds, one above: 9.999 shows "10.00 s", 10 shows "10.0 s".
    return juce::String (value, value < 10.0f ? 2 : 1) + " s";
}

juce::String milliseconds (float value) { return juce::String (juce::roundToInt (value)) + " ms"; }

juce::String hertz (float value) { return juce::String (juce::roundToInt (value)) + " Hz"; }
} // namespace ValueText

namespace
{
using TextFunction = juce::String (*) (float);

struct FloatParameter
{
    const juce::Identifier& id;
    const char* name;
    float start, end, interval;
    float centre; // 0 keeps the range linear
    float defaultValue;
    TextFunction text;
};

const std::array<FloatParameter, 8> floatParameters { {
    // id                  name          start   end     step   centre  default text
    { ParamIDs::size,     "Size",       0.0f,   100.0f, 0.1f,  0.0f,   50.0f,   ValueText::percent },
    { ParamIDs::decay,    "Decay",      0.2f,   20.0f,  0.01f, 2.0f,   1.8f,    ValueText::seconds },
    { ParamIDs::predelay, "Pre-Delay",  0.0f,   250.0f, 0.1f,  40.0f,  20.0f,   ValueText::milliseconds },
    { ParamIDs::lowcut,   "Low Cut",    20.0f,  1000.0f, 1.0f, 200.0f, 150.0f,  ValueText::hertz },
    { ParamIDs::lowdamp,  "Low Damp",   0.0f,   100.0f, 0.1f,  0.0f,   20.0f,   ValueText::percent },
    { ParamIDs::highdamp, "High Damp",  0.0f,   100.0f, 0.1f,  0.0f,   50.0f,   ValueText::percent },
    { ParamIDs::duck,     "Duck",       0.0f,   100.0f, 0.1f,  0.0f,   0.0f,    ValueText::percent },
    { ParamIDs::mix,      "Mix",        0.0f,   100.0f, 0.1f,  0.0f,   25.0f,   ValueText::percent },
} };

constexpr int parameterVersion = 1;
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add (std::make_unique<velmor::SnappedChoice> (juce::ParameterID { ParamIDs::type.toString(), parameterVersion },
                                                         "Type",
                                                         juce::StringArray { "Room", "Hall", "Plate" },
                                                         1));

    for (const auto& p : floatParameters)
    {
        juce::NormalisableRange<float> range (p.start, p.end, p.interval);
        if (p.centre > 0.0f)
            range.setSkewForCentre (p.centre);

        const auto text = p.text;
        layout.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { p.id.toString(), parameterVersion },
            p.name,
            range,
            p.defaultValue,
            juce::AudioParameterFloatAttributes().withStringFromValueFunction ([text] (float v, int) { return text (v); })));
    }

    return layout;
}
