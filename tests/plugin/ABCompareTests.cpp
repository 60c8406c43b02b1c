/*
 * Tests of the processor's A/B comparison, which keeps two slots of settings: one live in the
 * processor's parameters and one held as a snapshot tree reached through abCompare.getInactive().
 * toggleAB swaps which slot is live, and each switch, like copyToInactive, goes onto the undo
 * manager as its own step, described as "A/B" or "A>B". A snapshot carries the preset selection
 * along with the parameter values, and capture reads the live parameter values even before
 * flushParameterState has written them into the state tree. applySnapshot changes only the
 * parameters that the snapshot names with a numeric value.
 */
#include "PresetTestSupport.h"
#include "plugin/PresetSelection.h"

namespace
{
// Finds the parameter's child in the inactive slot's snapshot by its "id" property and returns its
// stored value. It returns NaN when the snapshot has no such child, so a missing entry fails every
// float comparison instead of reading as zero.
float inactiveValue (VelmorVerbAudioProcessor& processor, const juce::String& id)
{
    const auto param = processor.abCompare.getInactive().getChildWithProperty ("id", id);
    return param.isValid() ? (float) param["value"] : std::nanf ("");
}
} // namespace

TEST (ABCompare, EachSlotKeepsItsOwnSettings)
{
    VelmorVerbAudioProcessor processor;
    setParameter (processor, "decay", 3.0f);
    EXPECT_EQ (processor.abCompare.activeSlot.load(), 0);
    EXPECT_FLOAT_EQ (inactiveValue (processor, "decay"), 1.8f); // B started equal to A at construction

    processor.toggleAB(); // B
    EXPECT_EQ (processor.abCompare.activeSlot.load(), 1);
    // After the switch, B's decay of 1.8 is live and A's 3.0 is held in the inactive slot, so the
    // edits that follow change only B.
    EXPECT_NEAR (valueOf (processor, "decay"), 1.8f, 1.0e-4f);
    setParameter (processor, "decay", 7.0f);
    setParameter (processor, "type", 0.0f);

    processor.toggleAB(); // A
    EXPECT_EQ (processor.abCompare.activeSlot.load(), 0);
    EXPECT_NEAR (valueOf (processor, "decay"), 3.0f, 1.0e-4f);
    EXPECT_NEAR (valueOf (processor, "type"), 1.0f, 1.0e-4f);

    processor.toggleAB(); // B again
    EXPECT_NEAR (valueOf (processor, "decay"), 7.0f, 1.0e-4f);
    EXPECT_NEAR (valueOf (processor, "type"), 0.0f, 1.0e-4f);
}

TEST (ABCompare, SwitchesAndCopiesAreUndoableSteps)
{
    VelmorVerbAudioProcessor processor;
    setParameter (processor, "size", 80.0f);
    processor.toggleAB(); // B holds the defaults
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "A/B");

    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_EQ (processor.abCompare.activeSlot.load(), 0);
    EXPECT_NEAR (valueOf (processor, "size"), 80.0f, 1.0e-4f);
    ASSERT_TRUE (processor.undoManager.redo());
    EXPECT_EQ (processor.abCompare.activeSlot.load(), 1);
    // Redo brings B back, and B holds the size captured at construction (the default 50), not the
    // 80 set on A.
    EXPECT_NEAR (valueOf (processor, "size"), 50.0f, 1.0e-4f);

    processor.toggleAB(); // A (size 80) live, B holds size 50
    // The live values are written into the state tree before copyToInactive copies A (size 80)
    // over B (size 50).
    processor.flushParameterState();
    processor.abCompare.copyToInactive();
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "A>B");
    EXPECT_FLOAT_EQ (inactiveValue (processor, "size"), 80.0f);

    // Undoing the copy restores B's old size of 50, while the live slot and its values stay as
    // they were.
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_FLOAT_EQ (inactiveValue (processor, "size"), 50.0f);
    EXPECT_NEAR (valueOf (processor, "size"), 80.0f, 1.0e-4f); // the live values stay
    EXPECT_EQ (processor.abCompare.activeSlot.load(), 0);
}

TEST (ABCompare, SlotsCarryTheirPresetSelection)
{
    VelmorVerbAudioProcessor processor;
    // A loads factory program 9, whose size of 85 is checked once A is live again; B then loads
    // program 2 and is marked as a user preset named "Mine".
    processor.setCurrentProgram (9); // A: "Big Hall"
    processor.toggleAB();
    processor.setCurrentProgram (2);
    processor.markUserPreset ("Mine"); // B: a user preset

    processor.toggleAB();
    auto selection = readPresetSelection (processor.parameters.state);
    EXPECT_EQ (selection.program, 9);
    EXPECT_EQ (processor.getCurrentProgram(), 9);
    EXPECT_NEAR (valueOf (processor, "size"), 85.0f, 1.0e-4f);

    processor.toggleAB();
    selection = readPresetSelection (processor.parameters.state);
    EXPECT_EQ (selection.program, PresetSelection::userPreset);
    EXPECT_EQ (selection.user, "Mine");
    EXPECT_EQ (processor.getCurrentProgram(), 9); // a user preset leaves the factory index alone
}

TEST (ABCompare, ASnapshotWithoutAParameterLeavesThatParameterAlone)
{
    VelmorVerbAudioProcessor processor;
    // The snapshot holds defaults; removing "duck" and setting mix's value to NaN leaves two
    // entries that applySnapshot must skip, while decay keeps its captured 1.8 and so is restored.
    auto snapshot = processor.abCompare.capture();
    snapshot.removeChild (snapshot.getChildWithProperty ("id", "duck"), nullptr);
    snapshot.getChildWithProperty ("id", "mix").setProperty ("value", std::numeric_limits<double>::quiet_NaN(), nullptr);

    setParameter (processor, "duck", 70.0f);
    setParameter (processor, "mix", 40.0f);
    setParameter (processor, "decay", 9.0f);
    processor.abCompare.applySnapshot (snapshot);

    EXPECT_NEAR (valueOf (processor, "duck"), 70.0f, 1.0e-4f);
    EXPECT_NEAR (valueOf (processor, "mix"), 40.0f, 1.0e-4f); // a value that is no number is skipped
    EXPECT_NEAR (valueOf (processor, "decay"), 1.8f, 1.0e-4f);
}

TEST (ABCompare, CaptureSeesValuesTheTreeHasNotCaughtUpWith)
{
    VelmorVerbAudioProcessor processor;
    // After the flush the tree matches the parameters, so the only difference left is the
    // unflushed lowcut change, which capture must still report as 640.
    processor.flushParameterState();
    setParameter (processor, "lowcut", 640.0f); // not flushed into the tree yet
    EXPECT_NE ((float) processor.parameters.state.getChildWithProperty ("id", "lowcut")["value"], 640.0f);
    EXPECT_FLOAT_EQ ((float) processor.abCompare.capture().getChildWithProperty ("id", "lowcut")["value"], 640.0f);
}
