/*
 * Holds two complete settings: the live parameters and one stored snapshot tree. `capture` copies
 * the parameter tree with each parameter's current value, and `applySnapshot` writes a snapshot's
 * legal values back into the tree and the parameters. `swap` and the two undoable actions are
 * built from these. The inactive snapshot is read and written only under `lock`, so `writeTo` and
 * `restoreFrom` can run beside the message thread.
 */
#include "ABCompare.h"

#include "plugin/ParameterLayout.h"
#include "plugin/PresetSelection.h"
#include "plugin/StoredValues.h"

namespace velmor
{
namespace
{
const juce::Identifier abSlotProperty{"abSlot"};
const juce::Identifier abInactiveType{"ABInactive"};
const juce::Identifier idProperty{"id"};
const juce::Identifier valueProperty{"value"};
} // namespace

bool ABCompare::ToggleAction::perform()
{
    // A swap is its own inverse, so perform and undo both call it: two swaps leave both slots as
    // they were.
    compare.swap();
    return true;
}

bool ABCompare::ToggleAction::undo()
{
    compare.swap();
    return true;
}

bool ABCompare::CopyAction::perform()
{
    // Taken on every perform, so a redo records the snapshot that stood just before it.
    previous = compare.getInactive();
    compare.setInactive (compare.capture());
    compare.changed();
    return true;
}

bool ABCompare::CopyAction::undo()
{
    compare.setInactive (previous);
    compare.changed();
    return true;
}

ABCompare::ABCompare (juce::AudioProcessorValueTreeState& parameterTree)
    : parameters (parameterTree)
{
}

juce::ValueTree ABCompare::capture() const
{
    auto result = parameters.state.createCopy();

    for (auto child : result)
    {
        if (!child.hasType (ParamIDs::param))
            continue;

        if (auto* parameter = parameters.getParameter (child[idProperty].toString()))
        {
            // Clamped and snapped, so a stepped parameter stores a legal step rather than an
            // in-between value.
            const auto normalised = juce::jlimit (0.0f, 1.0f, parameter->getValue());
            const auto& range = parameter->getNormalisableRange();
            child.setProperty (valueProperty, (double) range.snapToLegalValue (range.convertFrom0to1 (normalised)), nullptr);
        }
    }

    return result;
}

void ABCompare::applySnapshot (const juce::ValueTree& snapshot)
{
    for (const auto& stored : snapshot)
    {
        if (!stored.hasType (ParamIDs::param))
            continue;

        // A stored entry whose id has no child in the live tree is dropped.
        auto live = parameters.state.getChildWithProperty (idProperty, stored[idProperty]);
        if (!live.isValid())
            continue;

        auto* parameter = parameters.getParameter (stored[idProperty].toString());
        if (parameter == nullptr)
        {
            // Without a parameter object nothing checks the value; the tree takes it as stored.
            live.setProperty (valueProperty, stored[valueProperty], nullptr);
            continue;
        }

        // A snapshot restored from a host's state may hold anything; only a legal value goes live.
        const auto value = StoredValues::legalValue (*parameter, stored[valueProperty]);
        if (!value.has_value())
            continue;

        // The tree gets the value before the parameter does, so the framework's next flush of
        // parameter values finds it already there and records no separate undo step.
        live.setProperty (valueProperty, (double) *value, nullptr);

        const auto normalised = parameter->convertTo0to1 (*value);
        if (!juce::approximatelyEqual (normalised, parameter->getValue()))
            parameter->setValueNotifyingHost (normalised);
    }

    // The selection changes together with the values; passing no undo manager keeps this out of
    // the history.
    writePresetSelection (readPresetSelection (snapshot), parameters.state, nullptr);
}

void ABCompare::swap()
{
    // The live settings are captured before the snapshot overwrites them; they become the new
    // inactive slot.
    auto current = capture();
    const auto previous = getInactive();
    applySnapshot (previous);
    setInactive (current);
    // Flips 0 to 1 and 1 to 0.
    activeSlot = 1 - activeSlot.load();
    changed();
}

void ABCompare::copyToInactive()
{
    // With an undo manager, the copy happens in CopyAction::perform, so it can be undone as "A>B";
    // otherwise it is done directly with no undo step.
    if (auto* undoManager = parameters.undoManager)
    {
        undoManager->beginNewTransaction ("A>B");
        undoManager->perform (new CopyAction (*this));
        return;
    }

    setInactive (capture());
    changed();
}

void ABCompare::makeSlotsEqual()
{
    setInactive (capture());
    // No `changed()` call here, so `onChange` is not told.
    activeSlot = 0;
}

juce::ValueTree ABCompare::getInactive() const
{
    const juce::ScopedLock sl (lock);
    return inactive;
}

void ABCompare::setInactive (juce::ValueTree snapshot)
{
    const juce::ScopedLock sl (lock);
    inactive = std::move (snapshot);
}

void ABCompare::changed()
{
    if (onChange != nullptr)
        onChange();
}

void ABCompare::writeTo (juce::ValueTree& root) const
{
    root.setProperty (abSlotProperty, activeSlot.load(), nullptr);

    juce::ValueTree box (abInactiveType);
    {
        const juce::ScopedLock sl (lock);
        if (inactive.isValid())
            box.appendChild (inactive.createCopy(), nullptr);
    }
    root.appendChild (box, nullptr);
}

void ABCompare::restoreFrom (const juce::ValueTree& root)
{
    // A stored 5 becomes 1; a missing or unreadable value becomes 0.
    activeSlot = juce::jlimit (0, 1, StoredValues::toInt (root[abSlotProperty], 0));

    const auto box = root.getChildWithName (abInactiveType);
    const auto stored = box.getChild (0);

    // Only a tree of the parameter tree's shape can be a slot; anything else is as good as missing.
    auto snapshot = stored.hasType (parameters.state.getType()) ? stored.createCopy() : capture();
    StoredValues::makeLegal (snapshot, parameters);

    // A slot stored without a selection gets an empty one.
    if (!snapshot.hasProperty (PresetIDs::presetProgram))
        writePresetSelection ({}, snapshot, nullptr);

    setInactive (snapshot);
}

} // namespace velmor
