// What the open editor costs a session while the host automates a knob, through the built VST3
// bundle and the framework's VST3 hosting: noise plays in real time (512-frame blocks at 48 kHz)
// and the host moves DECAY block by block along a triangle between 0.3 and 0.9 (normalised), with
// a period of 5 s, as an automation lane does. Rounds alternate between the plug-in's editor on
// its TONE view and an empty window of the same size in its place, so both meet the same load of
// the machine; the difference, round by round, is the editor's share.
//
//   scripts/bench-automation.sh [rounds] [seconds] [VST3 bundle]
//   velmor_automation_bench [--plugin PATH] [rounds] [seconds]   (in a display with a window manager)
//
// Defaults: 5 rounds of 10 s (two periods of the triangle). Build in Release. Shares are CPU time
// (of the message thread, and of every other thread of the process together) against wall time,
// in percent of one core; the threads' own shares in the last editor round show where it goes.
// xdotool picks the TONE tab with a real click. The user's settings are not touched: the process
// runs with a scratch HOME, and the update check stays offline.
#include "BuildPaths.h"
#include "../MessageLoopStep.h"
#include "ScreenGrab.h"
#include "Vst3Host.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <thread>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double trianglePeriodSeconds = 5.0;
constexpr float decayLow = 0.3f, decayHigh = 0.9f;      // normalised
const juce::Point<int> toneTab{221, 71};                // canvas pixels of the TONE tab (900 x 480)
const juce::Rectangle<int> graphArea{12, 90, 540, 230}; // the plot, which the view change redraws

double cpuSeconds (clockid_t clock)
{
    timespec now{};
    clock_gettime (clock, &now);
    return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
}

/** A host's audio thread in real time: stereo noise through the plug-in, with DECAY automated
    before every block the way a host's automation lane sends it (into the block's parameter
    changes, and to the controller on the message thread). */
class AutomatedPlayback
{
public:
    AutomatedPlayback (juce::AudioPluginInstance& p, juce::AudioProcessorParameter& automated)
        : plugin (p)
        , decay (automated)
        , thread ([this]
                  { run(); })
    {
    }

    ~AutomatedPlayback()
    {
        stop = true;
        thread.join();
    }

private:
    void run()
    {
        using Clock = std::chrono::steady_clock;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        uint32_t noise = 7;
        long long frame = 0;
        const auto period = std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (blockSize / sampleRate));
        auto next = Clock::now();

        while (!stop)
        {
            next += period;
            std::this_thread::sleep_until (next);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                {
                    noise = noise * 1664525u + 1013904223u;
                    buffer.setSample (channel, i, 0.25f * ((float) (noise >> 8) / 8388608.0f - 1.0f));
                }

            const auto phase = std::fmod ((double) frame / sampleRate, trianglePeriodSeconds) / trianglePeriodSeconds;
            const auto triangle = phase < 0.5 ? 2.0 * phase : 2.0 - 2.0 * phase;
            decay.setValue (decayLow + (decayHigh - decayLow) * (float) triangle);

            {
                const juce::ScopedLock callback (plugin.getCallbackLock());
                plugin.processBlock (buffer, midi);
            }
            frame += blockSize;
        }
    }

    juce::AudioPluginInstance& plugin;
    juce::AudioProcessorParameter& decay;
    std::atomic<bool> stop{false};
    std::thread thread; // last: starts once every member above exists
};

/** What a host shows instead of the editor: a window of the same size that paints itself black. */
struct EmptyContent : juce::Component
{
    EmptyContent()
    {
        setOpaque (true);
        setSize (900, 480);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};

void runLoopFor (double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds ((long long) (seconds * 1.0e6));
    while (std::chrono::steady_clock::now() < end)
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

struct Share
{
    double messageThread = 0.0, rest = 0.0; // percent of one core
};

/** Runs the message loop as a host's would for `seconds`: the message thread's share, and the
    share of every other thread of the process together. */
Share measure (double seconds)
{
    const auto wallStart = std::chrono::steady_clock::now();
    const auto threadStart = cpuSeconds (CLOCK_THREAD_CPUTIME_ID);
    const auto processStart = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID);
    const auto end = wallStart + std::chrono::microseconds ((long long) (seconds * 1.0e6));
    while (std::chrono::steady_clock::now() < end)
        juce::dispatchNextMessageOnSystemQueue (false);

    const auto wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStart).count();
    const auto thread = cpuSeconds (CLOCK_THREAD_CPUTIME_ID) - threadStart;
    const auto process = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID) - processStart;
    return {100.0 * thread / wall, 100.0 * (process - thread) / wall};
}

/** CPU seconds of every thread of the process, by name (threads of one name add up). */
std::map<juce::String, double> threadTimes()
{
    std::map<juce::String, double> times;
    const auto ticks = (double) sysconf (_SC_CLK_TCK);
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        const auto name = task.getChildFile ("comm").loadFileAsString().trim();
        // Fields after the name in parentheses: state is the 3rd, utime and stime the 14th and 15th.
        const auto stat = task.getChildFile ("stat").loadFileAsString();
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", "");
        if (fields.size() > 13)
            times[name] += (fields[11].getDoubleValue() + fields[12].getDoubleValue()) / ticks;
    }
    return times;
}

bool runXdotool (const juce::StringArray& arguments)
{
    juce::StringArray command{"xdotool"};
    command.addArray (arguments);
    juce::ChildProcess process;
    if (!process.start (command, 0))
        return false;
    // The window lives in this process: the click is handled only while the loop runs.
    const auto end = juce::Time::getMillisecondCounter() + 10000;
    while (process.isRunning() && juce::Time::getMillisecondCounter() < end)
        runLoopFor (0.01);
    return !process.isRunning() && process.getExitCode() == 0;
}

int countChanged (const juce::Image& before, const juce::Image& after, juce::Rectangle<int> area)
{
    int changed = 0;
    area = area.getIntersection (before.getBounds()).getIntersection (after.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            changed += before.getPixelAt (x, y) != after.getPixelAt (x, y) ? 1 : 0;
    return changed;
}

/** Clicks the TONE tab as a hand does and checks that the view changed; the processor keeps the
    view for every later editor. */
bool pickToneView (juce::Component& editor)
{
    const auto scale = (float) editor.getWidth() / 900.0f;
    const auto screen = juce::Desktop::getInstance().getDisplays().logicalToPhysical (editor.getScreenBounds());
    const auto before = grabScreenArea (screen);
    const auto target = screen.getTopLeft() + (toneTab.toFloat() * scale).roundToInt();
    if (!runXdotool ({"mousemove", juce::String (target.x), juce::String (target.y), "click", "1"}))
        return false;
    // The pointer leaves the window, so no tooltip is up while the rounds run.
    runXdotool ({"mousemove", "1270", "1010"});
    runLoopFor (1.0);
    const auto area = (graphArea.toFloat() * scale).toNearestInt();
    return countChanged (before, grabScreenArea (screen), area) > area.getWidth() * area.getHeight() / 20;
}

struct Summary
{
    double median = 0.0, lowest = 0.0, highest = 0.0;
};

Summary summarise (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

void printLine (const char* what, const std::vector<double>& messageThread, const std::vector<double>& rest)
{
    const auto m = summarise (messageThread), r = summarise (rest);
    std::printf ("  %-28s %+6.2f %% (%+.2f..%+.2f)    %+6.2f %% (%+.2f..%+.2f)\n", what, m.median, m.lowest, m.highest, r.median, r.lowest,
                 r.highest);
}
} // namespace

int main (int argc, char* argv[])
{
    juce::String bundle = BuildPaths::vst3Bundle;
    std::vector<double> numbers;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);
        if (argument == "--plugin" && i + 1 < argc)
            bundle = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]).getFullPathName();
        else if (argument.containsOnly ("0123456789."))
            numbers.push_back (argument.getDoubleValue());
        else
        {
            std::fprintf (stderr, "usage: velmor_automation_bench [--plugin PATH] [rounds] [seconds]\n");
            return 2;
        }
    }
    const auto rounds = numbers.size() > 0 ? std::max (1, (int) numbers[0]) : 5;
    const auto seconds = numbers.size() > 1 ? std::max (1.0, numbers[1]) : 10.0;

    // The plug-in writes its window settings and presets under HOME: a scratch one keeps the
    // user's own untouched. The update check's test mode with the plug-in's own version offers
    // nothing and fetches nothing.
    const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("velmor-automation-bench-" + juce::Uuid().toString());
    scratch.createDirectory();
    ::setenv ("HOME", scratch.getFullPathName().toRawUTF8(), 1);
    ::setenv ("VELMOR_UPDATE_TEST", "1.0.0", 1);

    int status = 0;
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        auto loaded = Vst3Host::load (juce::File (bundle), sampleRate, blockSize);
        const auto stereo = juce::AudioChannelSet::stereo();
        auto* decay = loaded.instance != nullptr ? Vst3Host::findParameter (*loaded.instance, "decay") : nullptr;
        if (decay == nullptr || !Vst3Host::prepareWithLayout (*loaded.instance, {{stereo}, {stereo}}, sampleRate, blockSize))
        {
            std::fprintf (stderr, "cannot load or prepare %s: %s\n", bundle.toRawUTF8(), loaded.error.toRawUTF8());
            status = 1;
        }
        else
        {
            auto& plugin = *loaded.instance;
            AutomatedPlayback playback (plugin, *decay);
            std::vector<double> editorMessage, editorRest, emptyMessage, emptyRest, shareMessage, shareRest;
            std::map<juce::String, double> editorThreads;
            bool toneShown = false;

            for (int r = 0; r < rounds && status == 0; ++r)
            {
                {
                    EmptyContent empty;
                    Vst3HostWindow window (empty);
                    runLoopFor (2.0);
                    const auto share = measure (seconds);
                    emptyMessage.push_back (share.messageThread);
                    emptyRest.push_back (share.rest);
                    window.clearContentComponent();
                }
                {
                    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
                    if (editor == nullptr)
                    {
                        std::fprintf (stderr, "the plug-in has no editor\n");
                        status = 1;
                        break;
                    }
                    Vst3HostWindow window (*editor);
                    runLoopFor (2.0);
                    if (!toneShown && !(toneShown = pickToneView (*editor)))
                    {
                        std::fprintf (stderr, "the TONE tab did not answer a click (xdotool and a window manager are needed)\n");
                        status = 1;
                        break;
                    }

                    const auto threadsBefore = threadTimes();
                    const auto share = measure (seconds);
                    editorMessage.push_back (share.messageThread);
                    editorRest.push_back (share.rest);
                    editorThreads.clear();
                    for (const auto& [name, time] : threadTimes())
                        editorThreads[name] = 100.0 * (time - (threadsBefore.count (name) ? threadsBefore.at (name) : 0.0)) / seconds;
                    window.clearContentComponent();
                }
                shareMessage.push_back (editorMessage.back() - emptyMessage.back());
                shareRest.push_back (editorRest.back() - emptyRest.back());
            }

            if (status == 0)
            {
                std::printf ("host automating DECAY (triangle %.1f..%.1f, %.0f s), noise playing; %d rounds of %.0f s each,\n"
                             "percent of one core, median (lowest..highest):\n",
                             decayLow, decayHigh, trianglePeriodSeconds, rounds, seconds);
                std::printf ("  %-28s %-30s %s\n", "", "message thread", "rest of the process");
                printLine ("an empty window", emptyMessage, emptyRest);
                printLine ("the editor on TONE", editorMessage, editorRest);
                printLine ("the editor's share", shareMessage, shareRest);
                std::printf ("threads in the last editor round (from /proc, 10 ms ticks):\n");
                for (const auto& [name, percent] : editorThreads)
                    if (percent > 0.0)
                        std::printf ("  %-20s %6.2f %%\n", name.toRawUTF8(), percent);
            }
        }
        loaded.instance.reset();
    }

    scratch.deleteRecursively();
    return status;
}
