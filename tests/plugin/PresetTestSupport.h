#pragma once

#include "PresetFolderEnvironment.h"
#include "ProcessorFixture.h"
#include "TemporaryFolder.h"
#include "presets/UserPresetStore.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** Points the preset store of processors created meanwhile at a fresh temporary folder. */
struct ScopedPresetFolder
{
    ScopedPresetFolder() { UserPresetStore::setBaseFolderOverride (temporary.folder); }
    ~ScopedPresetFolder() { UserPresetStore::setBaseFolderOverride (PresetFolderEnvironment::folder()); }

    juce::File presetFile() const { return temporary.folder.getChildFile ("Orvik/VELMOR ZOZI/UserPresets.xml"); }

    TemporaryFolder temporary;
};

/** A state blob in the framework's binary XML wrapping around `xmlText`, with the stored length
    given explicitly where a test needs it to lie. */
inline juce::MemoryBlock wrapXmlText (const juce::String& xmlText, std::optional<juce::uint32> claimedLength = std::nullopt)
{
    juce::MemoryOutputStream out;
    const auto bytes = (juce::uint32) xmlText.getNumBytesAsUTF8();
    out.writeInt ((int) 0x21324356);
    out.writeInt ((int) claimedLength.value_or (bytes + 1));
    out.write (xmlText.toRawUTF8(), bytes);
    out.writeByte (0);
    return out.getMemoryBlock();
}

inline juce::MemoryBlock saveState (VelmorVerbAudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

inline void restoreState (VelmorVerbAudioProcessor& processor, const juce::MemoryBlock& state)
{
    processor.setStateInformation (state.getData(), (int) state.getSize());
}

/** The XML inside a state blob. */
inline std::unique_ptr<juce::XmlElement> stateXml (const juce::MemoryBlock& state)
{
    return juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
}

/** A parameter's value in its own units, read from the host-facing parameter. */
inline float valueOf (VelmorVerbAudioProcessor& processor, const juce::String& id)
{
    auto* parameter = processor.parameters.getParameter (id);
    return parameter->convertFrom0to1 (parameter->getValue());
}

/** All nine values, in host order. */
inline std::array<float, 9> allValues (VelmorVerbAudioProcessor& processor)
{
    std::array<float, 9> values{};
    for (size_t i = 0; i < ParamIDs::all.size(); ++i)
        values[i] = valueOf (processor, ParamIDs::all[i].toString());
    return values;
}
