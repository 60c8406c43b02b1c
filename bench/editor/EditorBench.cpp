// What the open editor costs a session: the message thread's share of one core with audio
// playing and the graph on OVERLAP, and with nothing changing (beside a bare window of the
// framework, which shows what any editor pays); and the audio thread's cost per block with the
// editor closed and open, measured in the same run.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" bash scripts/with-window-manager.sh velmor_editor_bench [rounds] [seconds]
//
// The editor sits in a real top-level window (a window manager must run in the display) at the
// scale 1 size. Build in Release. Times are thread CPU time, so other processes on a busy machine
// count against neither thread; audio runs in real time (512-sample blocks at 48 kHz).
#include "../BenchTiming.h"
#include "../MessageLoopStep.h"
#include "PlayingThread.h"
#include "editor/VelmorVerbAudioProcessorEditor.h"
#include "presets/UserPresetStore.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

struct LoopShare
{
    double percent = 0.0;          // of one core
    double wakeUpsPerSecond = 0.0; // messages and window events the loop woke for
};

/** Runs the message loop for `seconds`: the share of one core it used and how often it woke. */
LoopShare messageThreadShare (double seconds)
{
    const auto wallStart = std::chrono::steady_clock::now();
    const auto cpuStart = threadSeconds();
    const auto end = wallStart + std::chrono::microseconds ((long long) (seconds * 1.0e6));
    long long wakeUps = 0;
    while (std::chrono::steady_clock::now() < end)
    {
        juce::dispatchNextMessageOnSystemQueue (false);
        ++wakeUps;
    }

    const auto wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStart).count();
    return {100.0 * (threadSeconds() - cpuStart) / wall, (double) wakeUps / wall};
}

double messageThreadPercent (double seconds)
{
    return messageThreadShare (seconds).percent;
}

/** Shares of several rounds: on a virtual machine a single wake-up can cost several times its
    usual price while the host is busy, so one figure alone says little. */
struct Rounds
{
    double median = 0.0, lowest = 0.0, highest = 0.0, wakeUpsPerSecond = 0.0;
};

Rounds summarise (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back(), 0.0};
}

Rounds summarise (const std::vector<LoopShare>& shares)
{
    std::vector<double> percents;
    double wakeUps = 0.0;
    for (const auto& share : shares)
    {
        percents.push_back (share.percent);
        wakeUps += share.wakeUpsPerSecond;
    }

    auto rounds = summarise (std::move (percents));
    rounds.wakeUpsPerSecond = wakeUps / (double) shares.size();
    return rounds;
}

Rounds measureRounds (int rounds, double seconds)
{
    std::vector<LoopShare> shares;
    for (int r = 0; r < rounds; ++r)
        shares.push_back (messageThreadShare (seconds));
    return summarise (shares);
}

void printRounds (const char* what, const Rounds& r)
{
    std::printf ("%-40s %6.2f %% of one core (%.2f..%.2f), %4.0f wake-ups/s", what, r.median, r.lowest, r.highest, r.wakeUpsPerSecond);
    if (r.wakeUpsPerSecond > 1.0 && r.median > 0.0)
        std::printf (", %3.0f us each", 1.0e4 * r.median / r.wakeUpsPerSecond);
    std::printf ("\n");
}

/** The editor in a top-level window at the scale 1 size, as a host shows it. */
std::unique_ptr<VelmorVerbAudioProcessorEditor> openEditor (VelmorVerbAudioProcessor& processor, const juce::File& settingsFolder)
{
    auto editor = std::make_unique<VelmorVerbAudioProcessorEditor> (processor, settingsFolder);
    editor->setTopLeftPosition (40, 40);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    messageThreadPercent (1.0);
    editor->setSize (900, 480); // scale 1
    return editor;
}

/** Moves the pointer across the middle of the window and off it again, as a user leaves an
    editor after turning a knob. From then on the framework asks the window system for the pointer
    every 20 ms instead of every 100 ms, for the tooltips. */
void passPointerOver (const juce::Component& window)
{
    messageThreadPercent (0.5);
    juce::Desktop::setMousePosition (window.getScreenBounds().getCentre());
    messageThreadPercent (0.3);
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
    juce::Desktop::setMousePosition (screen.getBottomRight() - juce::Point<int> (20, 20));
}

/** A window of the editor's size with nothing in it but a tooltip window. */
struct BareWindow : juce::Component
{
    BareWindow()
    {
        setOpaque (true);
        setBounds (40, 40, 900, 480);
        addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        setVisible (true);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    juce::TooltipWindow tooltipWindow{this, 700};
};
} // namespace

int main (int argc, char** argv)
{
    const auto rounds = argc > 1 ? std::max (1, std::atoi (argv[1])) : 5;
    const auto seconds = argc > 2 ? std::max (0.5, std::atof (argv[2])) : 4.0;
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

        // Audio playing: rounds alternate between the editor closed and open, so that both
        // meet the same load of the machine; the audio thread's cost per block is taken in each.
        messageThreadPercent (1.0);
        std::vector<LoopShare> closedPlaying, openPlaying;
        std::vector<double> closedBlock, openBlock;
        juce::Rectangle<int> editorSize;
        for (int r = 0; r < rounds; ++r)
        {
            audio.takeMicrosecondsPerBlock();
            closedPlaying.push_back (messageThreadShare (seconds));
            closedBlock.push_back (audio.takeMicrosecondsPerBlock());

            const auto editor = openEditor (processor, scratch);
            messageThreadPercent (1.0);
            editorSize = editor->getBounds();
            audio.takeMicrosecondsPerBlock();
            openPlaying.push_back (messageThreadShare (seconds));
            openBlock.push_back (audio.takeMicrosecondsPerBlock());
        }

        std::vector<double> blockChange;
        for (size_t r = 0; r < closedBlock.size(); ++r)
            blockChange.push_back (closedBlock[r] > 0.0 ? 100.0 * (openBlock[r] - closedBlock[r]) / closedBlock[r] : 0.0);

        // Nothing changing: audio stopped and its OVERLAP history run out. Rounds alternate
        // between the editor at rest and a bare window with nothing in it but a tooltip window:
        // the floor that any editor of the framework pays, for its repaint clock and its pointer
        // polling. The difference, round by round, is what the editor itself adds; alternating
        // puts both under the same load of the machine. The pointer has passed over each window.
        audio.playing = false;
        messageThreadPercent (9.0);

        std::vector<LoopShare> idleEditor, idleBare;
        for (int r = 0; r < rounds; ++r)
        {
            {
                const auto idle = openEditor (processor, scratch);
                passPointerOver (*idle);
                messageThreadPercent (1.5);
                idleEditor.push_back (messageThreadShare (seconds));
            }
            {
                BareWindow bare;
                passPointerOver (bare);
                messageThreadPercent (1.5);
                idleBare.push_back (messageThreadShare (seconds));
            }
        }

        std::vector<LoopShare> idleDifference;
        for (size_t r = 0; r < idleEditor.size(); ++r)
            idleDifference.push_back ({idleEditor[r].percent - idleBare[r].percent, idleEditor[r].wakeUpsPerSecond - idleBare[r].wakeUpsPerSecond});

        // What waking the message thread costs on this machine, for comparison: one timer at the
        // editor's period that does nothing, with the editor closed.
        struct EmptyTimer : juce::Timer
        {
            void timerCallback() override {}
        } emptyTimer;
        emptyTimer.startTimer (VelmorScaledEditor::timerIntervalMs);
        const auto oneEmptyTimer = measureRounds (rounds, seconds);
        emptyTimer.stopTimer();

        std::printf ("editor %d x %d, OVERLAP view; message thread in %d rounds of %.1f s: median (lowest..highest)\n", editorSize.getWidth(),
                     editorSize.getHeight(), rounds, seconds);
        printRounds ("editor closed, audio playing:", summarise (closedPlaying));
        printRounds ("editor open, audio playing:", summarise (openPlaying));
        printRounds ("editor open, nothing changing:", summarise (idleEditor));
        printRounds ("  a bare window, same rounds:", summarise (idleBare));
        printRounds ("  the editor's own share:", summarise (idleDifference));
        std::printf ("reference, one empty %d ms timer, editor closed:\n", VelmorScaledEditor::timerIntervalMs);
        printRounds ("", oneEmptyTimer);
        const auto closed = summarise (closedBlock), open = summarise (openBlock), change = summarise (blockChange);
        std::printf ("audio thread per %d-sample block, same rounds: editor closed %.1f us (%.1f..%.1f), open %.1f us (%.1f..%.1f)\n", blockSize,
                     closed.median, closed.lowest, closed.highest, open.median, open.lowest, open.highest);
        std::printf ("  open against closed, round by round: %+.1f %% (%+.1f..%+.1f)\n", change.median, change.lowest, change.highest);
    }

    UserPresetStore::setBaseFolderOverride (std::nullopt);
    scratch.deleteRecursively();
    return 0;
}
