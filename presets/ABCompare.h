#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace velmor
{

/** Two complete settings, slot A and slot B. The live parameters always are the active slot;
    the other one waits as a snapshot tree of the parameter tree's shape, preset selection
    included. Switching and copying run on the message thread; the state calls (`writeTo`,
    `restoreFrom`) may come on any thread. */
class ABCompare
{
public:
    /** Switches the slots; undo switches them back. */
    class ToggleAction : public juce::UndoableAction
    {
    public:
        explicit ToggleAction (ABCompare& owner)
            : compare (owner)
        {
        }

        bool perform() override;
        bool undo() override;
        int getSizeInUnits() override { return 64; }

    private:
        ABCompare& compare;
    };

    /** Copies the live settings over the inactive slot; undo brings the old snapshot back. */
    class CopyAction : public juce::UndoableAction
    {
    public:
        explicit CopyAction (ABCompare& owner)
            : compare (owner)
        {
        }

        bool perform() override;
        bool undo() override;
        int getSizeInUnits() override { return 64; }

    private:
        ABCompare& compare;
        juce::ValueTree previous;
    };

    explicit ABCompare (juce::AudioProcessorValueTreeState& parameterTree);

    /** A new snapshot of the live settings, carrying the parameters' current values even where
        the tree has not caught up with them yet. */
    juce::ValueTree capture() const;

    /** Makes a snapshot's values and preset selection live. Parameters the snapshot does not
        list keep their values. */
    void applySnapshot (const juce::ValueTree& snapshot);

    /** Exchanges the live settings with the inactive snapshot. */
    void swap();

    /** Copies the live settings into the inactive slot, undoably when the tree has an undo manager. */
    void copyToInactive();

    /** Slot A live and slot B equal to it: after construction and after restoring settings that
        carry no second slot. */
    void makeSlotsEqual();

    /** A copy of the inactive snapshot. */
    juce::ValueTree getInactive() const;

    /** Adds "abSlot" and the "ABInactive" element to a state tree. */
    void writeTo (juce::ValueTree& root) const;

    /** Takes the active slot and the inactive snapshot from a state tree; what is missing or
        unusable gives slot A and a snapshot of the live settings. `onChange` is not called. */
    void restoreFrom (const juce::ValueTree& root);

    std::function<void()> onChange; // message thread

private:
    void setInactive (juce::ValueTree snapshot);
    void changed();

    juce::AudioProcessorValueTreeState& parameters;
    juce::CriticalSection lock;
    juce::ValueTree inactive; // guarded by `lock`

public:
    std::atomic<int> activeSlot{0}; // 0: A is live, 1: B is live

private:
    JUCE_DECLARE_NON_COPYABLE (ABCompare)
};

} // namespace velmor
