/*
 * Builds the host parameters from parameterTable and formats their value texts.
 * createParameterLayout walks the table in host order. The type becomes a snapped choice and every
 * other row a float parameter whose text function calls ValueText::of, which dispatches on the
 * row's Unit.
 */
#include "ParameterLayout.h"

#include "SnappedChoice.h"

#include <charconv>
#include <iterator>

namespace ValueText
{
// The value arrives in host units, so 24.6 shows "25 %".
juce::String percent (float value) { return juce::String (juce::roundToInt (value)) + " %"; }

juce::String seconds (float value)
{
    // Two decimals below ten seconds, one above: 9.999 shows "10.00 s", 10 shows "10.0 s".
    // std::to_chars writes what juce::String (value, decimals) writes (fixed notation, the C
    // locale's point, correctly rounded) without building a stream: a knob under automation
    // asks for its text on every frame.
    char digits[48];
    // to_chars writes no terminator. Its end pointer gives the length.
    const auto written = std::to_chars (std::begin (digits), std::end (digits), (double) value, std::chars_format::fixed, value < 10.0f ? 2 : 1);
    // When the buffer cannot hold the text, juce::String's own formatting takes over.
    if (written.ec != std::errc())
        return juce::String (value, value < 10.0f ? 2 : 1) + " s";

    return juce::String (digits, (size_t) (written.ptr - digits)) + " s";
}

juce::String milliseconds (float value) { return juce::String (juce::roundToInt (value)) + " ms"; }

juce::String hertz (float value) { return juce::String (juce::roundToInt (value)) + " Hz"; }

juce::String of (Unit unit, float value)
{
    switch (unit)
    {
        case Unit::choice:
        {
            // Rounds, then clamps to the choices: 1.6 shows "Plate" and -3 shows "Room", so the
            // index never runs past the array.
            const int index = juce::jlimit (0, (int) typeChoices.size() - 1, juce::roundToInt (value));
            return typeChoices[(size_t) index];
        }
        case Unit::percent: return percent (value);
        case Unit::seconds: return seconds (value);
        case Unit::milliseconds: return milliseconds (value);
        case Unit::hertz: return hertz (value);
    }
    // Reached only by a Unit outside its enumerators, which gets an empty text.
    return {};
}
} // namespace ValueText

namespace
{
// Every parameter's id carries this same version.
constexpr int parameterVersion = 1;
} // namespace

// The tooltips are UTF-8 bytes, so they are decoded as UTF-8, not taken as a plain char pointer.
juce::String tooltipOf (Param param) { return juce::String::fromUTF8 (specOf (param).tooltip); }

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& p : parameterTable)
    {
        const juce::ParameterID id { p.id, parameterVersion };
        if (p.unit == Unit::choice)
        {
            juce::StringArray choices;
            for (const auto* choice : typeChoices)
                choices.add (choice);
            // The default is truncated to an index: 1.0 selects "Hall".
            layout.add (std::make_unique<velmor::SnappedChoice> (id, p.name, choices, (int) p.defaultValue));
            continue;
        }

        juce::NormalisableRange<float> range (p.start, p.end, p.interval);
        // Only a positive centre skews the range. For decay, 2 s sits at mid travel of 0.2..20,
        // and rows with centre 0 stay linear.
        if (p.centre > 0.0f)
            range.setSkewForCentre (p.centre);

        const auto unit = p.unit;
        // The text function keeps only the unit and ignores its length argument.
        layout.add (std::make_unique<juce::AudioParameterFloat> (
            id,
            p.name,
            range,
            p.defaultValue,
            juce::AudioParameterFloatAttributes().withStringFromValueFunction ([unit] (float v, int) { return ValueText::of (unit, v); })));
    }

    return layout;
}
