#pragma once

#include "plugin/VelmorVerbAudioProcessor.h"
#include "presets/UserPresetStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

// What the graph benchmarks share: the framework, a processor whose user presets live in a
// temporary folder (never the user's own), and a way to set its controls as a knob would.
struct GraphBenchSession
{
    explicit GraphBenchSession (const char* folderName)
        : presets (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (juce::String (folderName) + "-" + juce::Uuid().toString()))
    {
        UserPresetStore::setBaseFolderOverride (presets);
    }

    ~GraphBenchSession() { presets.deleteRecursively(); }

    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File presets;
};

inline void setParameter (VelmorVerbAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}
