// The host's state blob, restored into a real processor. Whatever the blob holds, the restored
// instance has legal parameters and plays finite audio, keeps the values the blob states plainly,
// and saves a state that restores to exactly itself: a round trip that drops or alters anything
// would change a project each time it is saved and opened again.
#include "ReaderChecks.h"

#include "plugin/SafeXml.h"
#include "plugin/StoredValues.h"
#include "plugin/VelmorVerbAudioProcessor.h"

#include <cmath>
#include <limits>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 64;

juce::MemoryBlock save (VelmorVerbAudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

void restore (VelmorVerbAudioProcessor& processor, const void* data, size_t size)
{
    processor.setStateInformation (data, (int) std::min (size, (size_t) std::numeric_limits<int>::max()));
}

void restore (VelmorVerbAudioProcessor& processor, const juce::MemoryBlock& state)
{
    restore (processor, state.getData(), state.getSize());
}

juce::String describe (const juce::MemoryBlock& state)
{
    const auto xml = SafeXml::fromBinary (state.getData(), (int) state.getSize());
    return xml != nullptr ? xml->toString (juce::XmlElement::TextFormat().singleLine()) : "(no document)";
}

/** The parameter tree a blob hands to the processor, the way the processor finds it; invalid when
    the blob restores no parameters. */
juce::ValueTree storedParameters (const void* data, size_t size, const juce::Identifier& treeType)
{
    const auto xml = SafeXml::fromBinary (data, (int) std::min (size, (size_t) std::numeric_limits<int>::max()));
    if (xml == nullptr)
        return {};

    const auto tree = SafeXml::toTree (*xml);
    if (xml->getTagName().equalsIgnoreCase ("VelmorState"))
        return tree.getChildWithName (treeType);
    if (xml->getTagName().equalsIgnoreCase (treeType.toString()))
        return tree;
    return {};
}

/** The stored value of `id` when the tree states it plainly: one child names the parameter, it
    is a "PARAM", and its value is a number. */
std::optional<float> plainlyStated (const juce::ValueTree& stored, juce::RangedAudioParameter& parameter)
{
    juce::ValueTree only;
    for (const auto& child : stored)
    {
        if (child["id"].toString() != parameter.getParameterID())
            continue;
        if (only.isValid())
            return std::nullopt;
        only = child;
    }

    if (!only.hasType ("PARAM"))
        return std::nullopt;
    return StoredValues::legalValue (parameter, only["value"]);
}

class StateCheck : public ReaderCheck
{
public:
    StateCheck()
    {
        for (auto* processor : {&restored, &again})
        {
            processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
            processor->prepareToPlay (sampleRate, blockSize);
        }
        freshState = save (restored);
    }

    juce::String run (const void* data, size_t size) override
    {
        // Every input meets an instance in a fresh instance's state, so a finding replays alike.
        restore (restored, freshState);
        restore (restored, data, size);

        if (const auto problem = checkParameters (storedParameters (data, size, restored.parameters.state.getType())); problem.isNotEmpty())
            return problem;
        if (const auto problem = checkAudio(); problem.isNotEmpty())
            return problem;

        const auto first = save (restored);
        restore (again, freshState);
        restore (again, first);
        const auto second = save (again);
        if (first != second)
            return "the saved state restored differently:\n" + describe (first) + "\n" + describe (second);

        return {};
    }

private:
    juce::String checkParameters (const juce::ValueTree& stored)
    {
        for (auto* p : restored.getParameters())
        {
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
            const auto& id = parameter->getParameterID();
            const auto& range = parameter->getNormalisableRange();
            const auto normalised = parameter->getValue();
            const auto raw = restored.parameters.getRawParameterValue (id)->load();

            if (!(normalised >= 0.0f && normalised <= 1.0f) || !(raw >= range.start && raw <= range.end))
                return id + " was restored out of range: " + juce::String (raw) + " (" + juce::String (normalised) + ")";

            if (const auto expected = plainlyStated (stored, *parameter); expected.has_value() && raw != *expected)
                return id + " was restored as " + juce::String (raw, 9) + " instead of " + juce::String (*expected, 9);
        }

        return {};
    }

    juce::String checkAudio()
    {
        restored.reset();
        buffer.clear();
        buffer.setSample (0, 0, 1.0f);
        buffer.setSample (1, 0, 1.0f);
        restored.processBlock (buffer, midi);

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (!std::isfinite (buffer.getSample (channel, i)))
                    return "the restored settings play a non-finite sample";

        return {};
    }

    VelmorVerbAudioProcessor restored, again;
    juce::MemoryBlock freshState;
    juce::AudioBuffer<float> buffer{2, blockSize};
    juce::MidiBuffer midi;
};
} // namespace

std::unique_ptr<ReaderCheck> makeStateCheck()
{
    return std::make_unique<StateCheck>();
}
