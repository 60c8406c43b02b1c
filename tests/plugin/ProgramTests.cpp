/*
 * Checks how the processor's factory programs reach the nine parameters, the preset selection
 * stored in the parameter tree and the undo history. Each test builds a fresh processor and
 * switches programs directly, from a spawned thread, or through undo and redo. It then compares
 * the live values against the factory table row and the selection read back from the tree. A
 * change made off the message thread applies the values at once but writes the selection only when
 * handleUpdateNowIfNeeded runs, and only the newest pending request may be written. User preset
 * loads and marks are checked against the last factory index.
 */
#include "PresetTestSupport.h"
#include "plugin/FactoryPrograms.h"
#include "plugin/PresetSelection.h"

#include <functional>
#include <thread>
#include <vector>

namespace
{
// Returns a copy rather than a reference, so a test can change one entry of the expected values,
// as the undo test does with the decay entry.
std::array<float, 9> valuesOf (const FactoryProgram& p) { return p.values; }

// Compares entry i with the parameter named by ParamIDs::all[i], so an expected array must follow
// that order; the 1e-4 tolerance allows small float differences.
void expectValues (VelmorVerbAudioProcessor& processor, const std::array<float, 9>& expected, const juce::String& context)
{
    const auto actual = allValues (processor);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], 1.0e-4f) << ParamIDs::all[i].toString() << " " << context;
}

// Reads the selection stored in the parameter tree rather than getCurrentProgram, so it shows
// whether the selection was actually written; an empty user name goes with a factory program.
void expectSelection (VelmorVerbAudioProcessor& processor, int program, const juce::String& user)
{
    const auto selection = readPresetSelection (processor.parameters.state);
    EXPECT_EQ (selection.program, program);
    EXPECT_EQ (selection.user, user);
}
} // namespace

TEST (FactoryPrograms, EveryProgramReachesTheParametersAndTheSelection)
{
    VelmorVerbAudioProcessor processor;
    ASSERT_EQ (processor.getNumPrograms(), 12);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    expectSelection (processor, 0, {});
    expectValues (processor, valuesOf (getFactoryPrograms()[0]), "defaults equal Init");

    // Counting down from 11 makes the first call a real move away from the default 0, and every
    // later call a change of program.
    for (int i = 11; i >= 0; --i)
    {
        const auto& row = getFactoryPrograms()[(size_t) i];
        processor.setCurrentProgram (i);
        EXPECT_EQ (processor.getProgramName (i), row.name);
        EXPECT_EQ (processor.getCurrentProgram(), i);
        expectSelection (processor, i, {});
        expectValues (processor, valuesOf (row), row.name);
    }

    EXPECT_EQ (processor.getProgramName (11), "Send 100% Wet");
    // 12 is one past the last index; an index outside 0..11 names nothing.
    for (int outside : {12, -1, 1000})
        EXPECT_EQ (processor.getProgramName (outside), "");
}

TEST (FactoryPrograms, IndicesOutsideTheTableChangeNothing)
{
    VelmorVerbAudioProcessor processor;
    processor.setCurrentProgram (4);
    const auto before = saveState (processor);
    // The undo count is kept so the check after the loop can show that a rejected index adds no
    // undoable action.
    const auto undoSteps = processor.undoManager.getNumActionsInCurrentTransaction();

    // The int extremes are included with the near misses, and each must leave program 4 in place.
    for (int outside : {12, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()})
    {
        processor.setCurrentProgram (outside);
        EXPECT_EQ (processor.getCurrentProgram(), 4) << outside;
    }
    EXPECT_EQ (saveState (processor), before);
    EXPECT_EQ (processor.undoManager.getNumActionsInCurrentTransaction(), undoSteps);
}

TEST (FactoryPrograms, OneUndoReturnsAllNineValuesAndTheSelection)
{
    VelmorVerbAudioProcessor processor;
    processor.setCurrentProgram (9); // "Big Hall"
    setParameter (processor, "decay", 5.0f);
    // Entry 2 holds decay in the expected array, so it gets the 5 set by hand; undo must return
    // this edited state, not the clean program 9.
    auto previous = valuesOf (getFactoryPrograms()[9]);
    previous[2] = 5.0f;

    processor.setCurrentProgram (6); // "Snare Plate"
    expectValues (processor, valuesOf (getFactoryPrograms()[6]), "after the change");
    EXPECT_EQ (processor.parameters.getParameter ("type")->getCurrentValueAsText(), "Plate");

    // A single undo must restore all nine values and the selection together, so the whole program
    // change has to be one undo transaction.
    ASSERT_TRUE (processor.undoManager.undo());
    expectValues (processor, previous, "after one undo");
    expectSelection (processor, 9, {});
    EXPECT_EQ (processor.getCurrentProgram(), 9);

    ASSERT_TRUE (processor.undoManager.redo());
    expectValues (processor, valuesOf (getFactoryPrograms()[6]), "after redo");
    EXPECT_EQ (processor.getCurrentProgram(), 6);
}

TEST (FactoryPrograms, AChangeFromAnotherThreadAppliesAtOnceAndSelectsLater)
{
    VelmorVerbAudioProcessor processor;
    // Flushing pending state and clearing the history first means the canUndo check at the end can
    // only see actions made by this test.
    processor.flushParameterState();
    processor.undoManager.clearUndoHistory();

    // The call runs off the message thread: the values are expected right after join, while the
    // tree keeps selection 0 until the update is run.
    std::thread host ([&]
                      { processor.setCurrentProgram (3); });
    host.join();

    expectValues (processor, valuesOf (getFactoryPrograms()[3]), "before the update");
    EXPECT_EQ (processor.getCurrentProgram(), 3);
    expectSelection (processor, 0, {});

    // Only the last of several changes before the update is written.
    std::thread again ([&]
                       { processor.setCurrentProgram (5); processor.setCurrentProgram (8); });
    again.join();
    expectSelection (processor, 0, {});
    // Runs the pending update here, in place of the message thread, so the test decides when the
    // selection is written.
    processor.handleUpdateNowIfNeeded();

    expectSelection (processor, 8, {});
    EXPECT_EQ (processor.getCurrentProgram(), 8);
    expectValues (processor, valuesOf (getFactoryPrograms()[8]), "after the update");
    EXPECT_FALSE (processor.undoManager.canUndo()); // the selection was written without undo
}

TEST (FactoryPrograms, ALaterRestoreOrChangeWinsOverAChangeFromAnotherThreadNotYetSelected)
{
    // A host thread changes the program; before the message thread writes that selection, the
    // host restores a state or the user picks a program. The selection still pending from the
    // host thread is the older one and must not overwrite what came after it.
    VelmorVerbAudioProcessor source;
    // A separate instance set to program 4 supplies the saved state that the restoring cases load.
    source.setCurrentProgram (4);
    juce::MemoryBlock programFour;
    source.getStateInformation (programFour);

    struct Case
    {
        const char* what;
        std::function<void (VelmorVerbAudioProcessor&)> later;
        int program;
    };
    // Each case runs after a host thread asked for program 9 but before its update; program is
    // what the later action chose and must still hold after the update.
    const std::vector<Case> cases{
        {"state restored on another host thread", [&] (VelmorVerbAudioProcessor& p)
         {
             std::thread restore ([&]
                                  { p.setStateInformation (programFour.getData(), (int) programFour.getSize()); });
             restore.join();
         },
         4},
        {"state restored on the message thread", [&] (VelmorVerbAudioProcessor& p)
         { p.setStateInformation (programFour.getData(), (int) programFour.getSize()); },
         4},
        {"program chosen on the message thread", [] (VelmorVerbAudioProcessor& p)
         { p.setCurrentProgram (2); },
         2},
    };

    for (const auto& c : cases)
    {
        // A new processor per case, so no update left pending by an earlier case can interfere.
        VelmorVerbAudioProcessor processor;
        std::thread host ([&]
                          { processor.setCurrentProgram (9); });
        host.join();

        c.later (processor);
        // The update still pending from program 9 runs only now, after the later action, and must
        // not write 9.
        processor.handleUpdateNowIfNeeded();

        EXPECT_EQ (processor.getCurrentProgram(), c.program) << c.what;
        expectSelection (processor, c.program, {});
        expectValues (processor, valuesOf (getFactoryPrograms()[(size_t) c.program]), c.what);
    }
}

TEST (FactoryPrograms, AChangeFromAnotherThreadWhileTheLastOneIsBeingSelectedIsSelectedToo)
{
    VelmorVerbAudioProcessor processor;

    // The host's thread asks for program 5 just as the message thread writes the selection of 9.
    struct HostAtTheWrongMoment : juce::ValueTree::Listener
    {
        VelmorVerbAudioProcessor& processor;
        bool done = false;

        explicit HostAtTheWrongMoment (VelmorVerbAudioProcessor& p)
            : processor (p)
        {
        }

        // The listener hears every property change under the state tree, so it waits for the
        // moment the selection reads 9 and then makes a second host request from inside that
        // write.
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override
        {
            if (done || readPresetSelection (processor.parameters.state).program != 9)
                return;
            // Set before the thread starts, so the changes caused by the request for 5 cannot
            // start the nested request again.
            done = true;
            std::thread host ([this]
                              { processor.setCurrentProgram (5); });
            // Joining inside the callback makes sure the request for 5 is fully made before the
            // write of 9 returns.
            host.join();
        }
    } host (processor);
    processor.parameters.state.addListener (&host);

    std::thread first ([&]
                       { processor.setCurrentProgram (9); });
    first.join();
    // The first update writes 9 and triggers the nested request; the second must then write 5, so
    // a request made during a write is not dropped.
    processor.handleUpdateNowIfNeeded();
    ASSERT_TRUE (host.done);
    processor.handleUpdateNowIfNeeded();
    // Removed while host still exists, since host is declared after processor and is destroyed
    // first.
    processor.parameters.state.removeListener (&host);

    EXPECT_EQ (processor.getCurrentProgram(), 5);
    expectSelection (processor, 5, {});
    expectValues (processor, valuesOf (getFactoryPrograms()[5]), "after both updates");
}

TEST (FactoryPrograms, UserPresetsKeepTheLastFactoryIndex)
{
    // The folder lasts for this test's scope, and the processor's preset store writes into it.
    ScopedPresetFolder folder;
    VelmorVerbAudioProcessor processor;
    setParameter (processor, "mix", 70.0f);
    ASSERT_TRUE (processor.presetStore.saveCurrent ("Mine"));
    ASSERT_TRUE (folder.presetFile().existsAsFile()); // the processor's store writes where the test points it

    // Program 4 is chosen after the save, so loading Mine must change the values and the selection
    // while the host's program index stays at 4.
    processor.setCurrentProgram (4);
    processor.loadUserPreset ("Mine");
    expectSelection (processor, PresetSelection::userPreset, "Mine");
    EXPECT_EQ (processor.getCurrentProgram(), 4);
    EXPECT_NEAR (valueOf (processor, "mix"), 70.0f, 1.0e-4f);

    // Undoing the load brings back both the factory selection and program 4's values, so the load
    // is a single undoable action.
    ASSERT_TRUE (processor.undoManager.undo());
    expectSelection (processor, 4, {});
    expectValues (processor, valuesOf (getFactoryPrograms()[4]), "after undoing the load");

    // A name that is not stored changes nothing, not even the undo history.
    const auto before = saveState (processor);
    processor.loadUserPreset ("Missing");
    EXPECT_EQ (saveState (processor), before);
    // Redo is still possible because a new undo action would have cleared the redo step left by
    // the undo above.
    EXPECT_TRUE (processor.undoManager.canRedo());

    // Only relabels the selection with a user name; the surviving redo step shows it records no
    // undo action.
    processor.markUserPreset ("Saved Just Now");
    expectSelection (processor, PresetSelection::userPreset, "Saved Just Now");
    EXPECT_TRUE (processor.undoManager.canRedo()); // no undo step of its own
}
