// What the open editor costs a session: the message thread's share of one core with audio
// playing and the graph on OVERLAP, and with nothing changing; and the audio thread's cost per
// block with the editor closed and open, measured in the same run.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" bash scripts/with-window-manager.sh velmor_editor_bench [seconds]
//
// The editor sits in a real top-level window (a window manager must run in the display) at the
// scale 1 size. Build in Release. Times are thread CPU time, so other processes on a busy machine
// count against neither thread; audio runs in real time (512-sample blocks at 48 kHz).
#include "../BenchTiming.h"
#include "PlayingThread.h"
#include "UserPresetStore.h"
#include "VelmorVerbAudioProcessorEditor.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** Runs the message loop for `seconds` and returns the share of one core it used, in percent. */
double messageThreadPercent (double seconds)
{
    const auto wallStart = std::chrono::steady_clock::now();
    const auto cpuStart = threadSeconds();
    const auto end = wallStart + std::chrono::microseconds ((long long) (seconds * 1.0e6));
    while (std::chrono::steady_clock::now() < end)
        juce::dispatchNextMessageOnSystemQueue (false);

    const auto wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStart).count();
    return 100.0 * (threadSeconds() - cpuStart) / wall;
}
} // namespace

int main (int argc, char** argv)
{
    const auto seconds = argc > 1 ? std::max (1.0, std::atof (argv[1])) : 10.0;
    const juce::ScopedJuceInitialiser_GUI juce;

    // Neither the user's presets nor their window settings are touched.
    const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("velmor-editor-bench-" + juce::Uuid().toString());
    scratch.createDirectory();
    UserPresetStore::setBaseFolderOverride (scratch);
    // Nor does the editor ask the maker's server for updates: the check's test mode with the
    // plug-in's own version offers nothing and fetches nothing.
    ::setenv ("VELMOR_UPDATE_TEST", "1.0.0", 1);

    {
        VelmorVerbAudioProcessor processor;
        processor.prepareToPlay (sampleRate, blockSize);
        processor.graphView = VerbGraph::overlapView;
        PlayingThread audio (processor, blockSize, sampleRate);

        // Warm-up, then the audio thread alone.
        messageThreadPercent (1.0);
        audio.takeMicrosecondsPerBlock();
        const auto closedIdle = messageThreadPercent (seconds);
        const auto closedBlock = audio.takeMicrosecondsPerBlock();

        auto editorOwner = std::make_unique<VelmorVerbAudioProcessorEditor> (processor, scratch);
        auto& editor = *editorOwner;
        editor.setTopLeftPosition (40, 40);
        editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor.setVisible (true);
        messageThreadPercent (1.0);
        editor.setSize (900, 480); // scale 1
        messageThreadPercent (1.0);
        audio.takeMicrosecondsPerBlock();

        const auto openPlaying = messageThreadPercent (seconds);
        const auto openBlock = audio.takeMicrosecondsPerBlock();

        // Nothing changing: audio stopped and its OVERLAP history run out.
        audio.playing = false;
        messageThreadPercent (9.0);
        const auto openIdle = messageThreadPercent (seconds);

        // Where the idle share goes: the same again without the graph, then without the meter too
        // (hidden components skip their timer work).
        editor.getGraph().setVisible (false);
        const auto idleWithoutGraph = messageThreadPercent (seconds);
        editor.getMeter().setVisible (false);
        const auto idleWithoutGraphAndMeter = messageThreadPercent (seconds);

        const auto editorSize = editor.getBounds();
        editorOwner.reset();

        // What waking the message thread costs on this machine, for comparison: one timer at the
        // editor's period that does nothing, with the editor closed.
        struct EmptyTimer : juce::Timer
        {
            void timerCallback() override {}
        } emptyTimer;
        emptyTimer.startTimer (VelmorScaledEditor::timerIntervalMs);
        const auto oneEmptyTimer = messageThreadPercent (seconds);
        emptyTimer.stopTimer();

        std::printf ("editor %d x %d, OVERLAP view, %.0f s per measurement\n", editorSize.getWidth(), editorSize.getHeight(), seconds);
        std::printf ("message thread, editor closed, audio playing:  %6.2f %% of one core\n", closedIdle);
        std::printf ("message thread, editor open, audio playing:    %6.2f %% of one core\n", openPlaying);
        std::printf ("message thread, editor open, nothing changing: %6.2f %% of one core\n", openIdle);
        std::printf ("  of which without the graph %.2f %%, without graph and meter %.2f %%\n", idleWithoutGraph, idleWithoutGraphAndMeter);
        std::printf ("reference: one empty %d ms timer, editor closed: %.2f %%\n", VelmorScaledEditor::timerIntervalMs, oneEmptyTimer);
        std::printf ("audio thread per %d-sample block: editor closed %.1f us, open %.1f us (%+.1f %%)\n", blockSize, closedBlock, openBlock,
                     closedBlock > 0.0 ? 100.0 * (openBlock - closedBlock) / closedBlock : 0.0);
    }

    UserPresetStore::setBaseFolderOverride (std::nullopt);
    scratch.deleteRecursively();
    return 0;
}
