// The main editor as a host treats it: opened and closed many times while audio runs on another
// thread, and left open while the host restores state, changes programs from its own threads and
// changes the sample rate. Runs in the sanitizer build as well.
#include "MainEditorSupport.h"
#include "PlayingThread.h"
#include "SanitizerSlowdown.h"
#include "WindowManagerCheck.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

/** The threads of this process, counted from the system's list. */
int countThreads()
{
    return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
}

/** Puts `editor` on the desktop as a host's plug-in window would, when the display can take one. */
void showInWindow (juce::Component& editor)
{
    if (!windowManagerIsRunning())
        return;
    editor.setTopLeftPosition (60, 60);
    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible (true);
}

TEST (MainEditorLifecycle, OpenAndCloseTwentyTimesWhileAudioRuns)
{
    reportXErrorsInsteadOfExiting();
    TemporaryFolder scratch;
    VelmorVerbAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    processor.graphView = VerbGraph::shapeView; // the analyzer measures while the editor is open
    int threadsAfterFirst = 0;
    double longestCloseMs = 0.0;
    {
        PlayingThread audio (processor, 512);
        for (int round = 0; round < 20; ++round)
        {
            auto editor = std::make_unique<VelmorVerbAudioProcessorEditor> (processor, scratch.folder);
            showInWindow (*editor);

            // Let the timers run: the graph asks for a measurement, the meter reads levels.
            auto& decay = *processor.parameters.getParameter ("decay");
            decay.setValueNotifyingHost ((float) (round % 5) / 5.0f);
            const auto target = audio.blocks() + 4;
            dispatchUntil ([&]
                           { return audio.blocks() >= target && editor->getGraph().getRequestsPosted() > 0; },
                           3000);

            const auto begin = Clock::now();
            editor.reset();
            longestCloseMs = juce::jmax (longestCloseMs, std::chrono::duration<double, std::milli> (Clock::now() - begin).count());

            // The first editor may start threads the framework keeps (its timer thread).
            if (round == 0)
                threadsAfterFirst = countThreads();
        }

        // Every analyzer thread is gone with its editor.
        EXPECT_EQ (countThreads(), threadsAfterFirst);

        RecordProperty ("longestBlockMs", juce::String (audio.longestBlockMs(), 2).toStdString());
        RecordProperty ("longestCloseMs", juce::String (longestCloseMs, 2).toStdString());
        std::printf ("20 rounds: %d blocks, longest block %.2f ms, longest close %.2f ms\n", audio.blocks(), audio.longestBlockMs(), longestCloseMs);

        // The audio thread never waits on the editor: a block that took 100 ms would have blocked.
        EXPECT_LT (audio.longestBlockMs(), 100.0 * sanitizerSlowdown);
    }

    processor.releaseResources();
}

TEST_F (MainEditorTest, FollowsHostCallsFromOtherThreadsOnItsNextTick)
{
    reportXErrorsInsteadOfExiting();
    showInWindow (*editor);

    // A state saved with B active and program 8 in it, restored from a host thread.
    VelmorVerbAudioProcessor other;
    other.toggleAB();
    other.setCurrentProgram (8);
    juce::MemoryBlock state;
    other.getStateInformation (state);

    std::thread ([&]
                 { processor.setStateInformation (state.getData(), (int) state.getSize()); })
        .join();
    ASSERT_TRUE (dispatchUntil ([&]
                                { return editor->presetBox.getSelectedId() == 9 && editor->copyButton.getButtonText() == "B>A"; }))
        << editor->presetBox.getSelectedId() << " " << editor->copyButton.getButtonText();
    EXPECT_EQ (editor->bButton.findColour (juce::TextButton::buttonColourId), juce::Colour (0xFF9AA6B8));
    EXPECT_DOUBLE_EQ (editor->getKnob (1).slider.getValue(), processor.parameters.getParameter ("decay")->convertFrom0to1 (processor.parameters.getParameter ("decay")->getValue()));

    // A program change from a host thread: values at once, the box on a later tick.
    std::thread ([&]
                 { processor.setCurrentProgram (3); })
        .join();
    ASSERT_TRUE (dispatchUntil ([&]
                                { return editor->presetBox.getSelectedId() == 4; }));
    const auto& decay = *processor.parameters.getParameter ("decay");
    ASSERT_TRUE (dispatchUntil ([&]
                                { return editor->getKnob (1).slider.getValue() == (double) decay.convertFrom0to1 (decay.getValue()); }));

    // A new sample rate while the editor is open: it keeps running and still follows the host.
    processor.releaseResources();
    processor.prepareToPlay (96000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    buffer.clear();
    processor.processBlock (buffer, midi);
    processor.setCurrentProgram (10);
    ASSERT_TRUE (dispatchUntil ([&]
                                { return editor->presetBox.getSelectedId() == 11; }));
}

TEST (MainEditorInstances, ASaveInOneEditorShowsInTheOthersPanelWhenItOpens)
{
    TemporaryFolder scratch;
    OwnPresetFolder presets (scratch.folder);
    VelmorVerbAudioProcessor first, second;
    VelmorVerbAudioProcessorEditor firstEditor (first, scratch.folder), secondEditor (second, scratch.folder);
    ASSERT_EQ (secondEditor.presetBox.getNumItems(), 12);

    // Both editors are independent: A/B, program and undo of one leave the other alone.
    firstEditor.bButton.onClick();
    firstEditor.presetBox.setSelectedId (3, juce::sendNotificationSync);
    secondEditor.timerTick();
    EXPECT_EQ (second.abCompare.activeSlot.load(), 0);
    EXPECT_EQ (secondEditor.presetBox.getSelectedId(), 1);
    EXPECT_FALSE (second.undoManager.canUndo() && second.undoManager.getUndoDescription() == "A/B");

    ASSERT_TRUE (first.presetStore.saveCurrent ("From First"));
    firstEditor.getPresetPanel()->onChanged();
    EXPECT_EQ (firstEditor.presetBox.getNumItems(), 13);
    EXPECT_EQ (secondEditor.presetBox.getNumItems(), 12);

    secondEditor.presetsButton.onClick();
    EXPECT_EQ (secondEditor.presetBox.getNumItems(), 13);
    EXPECT_EQ (secondEditor.presetBox.getItemText (12), "From First");
    EXPECT_TRUE (second.presetStore.getPresetNames().contains ("From First"));

    // A save in the second keeps the first's preset in the shared file.
    ASSERT_TRUE (second.presetStore.saveCurrent ("From Second"));
    firstEditor.presetsButton.onClick();
    EXPECT_EQ (first.presetStore.getPresetNames(), juce::StringArray ({"From First", "From Second"}));
}
} // namespace
