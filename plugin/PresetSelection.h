#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Which factory program or user preset is current. It lives on the parameter tree itself, so it
    travels with undo, the A/B snapshots and the saved state. */
struct PresetSelection
{
    static constexpr int userPreset = -1;  // `user` names the preset
    static constexpr int noSelection = -2; // what a tree without a recorded selection reads as

    int program = noSelection; // 0 or more: factory program index
    juce::String user;
};

namespace PresetIDs
{
inline const juce::Identifier presetProgram{"presetProgram"};
inline const juce::Identifier presetUser{"presetUser"};
} // namespace PresetIDs

/** The selection recorded on `tree`, or (noSelection, empty) when it has none. */
PresetSelection readPresetSelection (const juce::ValueTree& tree);

/** Records `selection` on `tree` through `undo` (may be null); an invalid tree is left alone. */
void writePresetSelection (const PresetSelection& selection, juce::ValueTree& tree, juce::UndoManager* undo);
