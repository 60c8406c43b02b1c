#include "StoredValues.h"

#include "ParameterLayout.h"

#include <cmath>
#include <limits>

namespace StoredValues
{
namespace
{
const juce::Identifier idProperty{"id"};
const juce::Identifier valueProperty{"value"};

// The framework's text-to-number conversion adds up the exponent in an int, which overflows
// (undefined behaviour) on the absurdly long exponents a damaged blob or file can hold. Such an
// exponent means infinity or zero whatever its exact value.
double textToDouble (const juce::String& text)
{
    const auto trimmed = text.trim();
    const auto exponentAt = trimmed.indexOfAnyOf ("eE");

    if (exponentAt > 0)
    {
        auto exponent = trimmed.substring (exponentAt + 1);
        const auto negative = exponent.startsWithChar ('-');
        if (negative || exponent.startsWithChar ('+'))
            exponent = exponent.substring (1);

        constexpr int longestExponentDigits = 6;
        const auto digits = exponent.initialSectionContainingOnly ("0123456789").trimCharactersAtStart ("0");
        if (digits.length() > longestExponentDigits)
        {
            const auto mantissa = trimmed.substring (0, exponentAt).getDoubleValue();
            return (negative || mantissa == 0.0) ? 0.0 * mantissa : mantissa * std::numeric_limits<double>::infinity();
        }
    }

    return trimmed.getDoubleValue();
}
} // namespace

std::optional<double> toDouble (const juce::var& value)
{
    if (value.isVoid() || value.isUndefined())
        return std::nullopt;

    if (value.isString() && value.toString().trim().isEmpty())
        return std::nullopt;

    const auto number = value.isString() ? textToDouble (value.toString()) : (double) value;
    if (std::isnan (number))
        return std::nullopt;

    return number;
}

int toInt (const juce::var& value, int fallback)
{
    if (value.isInt())
        return (int) value;

    // Everything else goes through double: the framework's text-to-int conversion overflows on
    // numbers beyond the int range.
    const auto number = toDouble (value);
    if (!number.has_value())
        return fallback;

    constexpr auto lowest = (double) std::numeric_limits<int>::min();
    constexpr auto highest = (double) std::numeric_limits<int>::max();
    return (int) std::trunc (juce::jlimit (lowest, highest, *number));
}

std::optional<float> legalValue (const juce::RangedAudioParameter& parameter, const juce::var& stored)
{
    const auto number = toDouble (stored);
    if (!number.has_value())
        return std::nullopt;

    // Limit in double first: a huge double turned into float would become infinite.
    const auto& range = parameter.getNormalisableRange();
    const auto limited = (float) juce::jlimit ((double) range.start, (double) range.end, *number);
    return parameter.convertFrom0to1 (parameter.convertTo0to1 (limited));
}

void makeLegal (juce::ValueTree& parameterTree, juce::AudioProcessorValueTreeState& parameters)
{
    for (int i = parameterTree.getNumChildren(); --i >= 0;)
    {
        auto child = parameterTree.getChild (i);
        if (!child.hasType (ParamIDs::param))
            continue;

        auto* parameter = parameters.getParameter (child[idProperty].toString());
        if (parameter == nullptr)
            continue;

        if (const auto value = legalValue (*parameter, child[valueProperty]))
            child.setProperty (valueProperty, (double) *value, nullptr);
        else
            parameterTree.removeChild (i, nullptr);
    }
}
} // namespace StoredValues
