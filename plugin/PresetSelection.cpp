#include "PresetSelection.h"

#include "StoredValues.h"

PresetSelection readPresetSelection (const juce::ValueTree& tree)
{
    if (!tree.hasProperty (PresetIDs::presetProgram))
        return {};

    return {StoredValues::toInt (tree[PresetIDs::presetProgram], PresetSelection::noSelection),
            tree[PresetIDs::presetUser].toString()};
}

void writePresetSelection (const PresetSelection& selection, juce::ValueTree& tree, juce::UndoManager* undo)
{
    if (!tree.isValid())
        return;

    // The user name goes first: listeners that react to "presetProgram" then see the whole pair.
    tree.setProperty (PresetIDs::presetUser, selection.user, undo);
    tree.setProperty (PresetIDs::presetProgram, selection.program, undo);
}
