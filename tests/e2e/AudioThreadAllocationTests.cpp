// The built plug-in allocates nothing on the thread that processes, as a host runs it: through
// the framework's VST3 wrapper (and the LV2 wrapper on Linux), with every knob moving, a program
// change and both layouts. The processor's own tests call processBlock directly and cannot see
// what a wrapper does around it.
#include "BuildPaths.h"
#include "ThreadAllocationCounter.h"
#include "Vst3Host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <future>
#include <thread>

namespace
{
const juce::File bundle{BuildPaths::vst3Bundle};

using Set = juce::AudioChannelSet;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480;          // not a power of two, as many hosts use
constexpr int programChangeBlock = 150; // the host changes the program after this many blocks...
constexpr int blocksAfterChange = 150;  // ...and plays on this long once the plug-in has it
constexpr int bigHall = 9;
constexpr int eventTimeoutMs = 60000;

struct Run
{
    ThreadAllocationCounter::Counts counts;
    float peak = 0.0f;              // largest output magnitude; negative when a sample was not finite
    long firstBlockAllocations = 0; // in the first, uncounted block, for the record
    int blocks = 0;
};

// The parameters a host automates: the plug-in's own, without the wrapper's bypass and program
// parameters.
std::vector<juce::AudioProcessorParameter*> findKnobs (juce::AudioPluginInstance& plugin)
{
    std::vector<juce::AudioProcessorParameter*> knobs;

    for (auto* p : plugin.getParameters())
        if (p != plugin.getBypassParameter() && p->getName (100) != "Program")
            knobs.push_back (p);

    return knobs;
}

// Parameter changes that the plug-in itself reports to the host, as it does for a program.
struct ReportedChanges : juce::AudioProcessorListener
{
    std::atomic<int> count{0};

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++count; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

// A click every quarter second over quiet noise, the same on every channel.
void fillBlock (juce::AudioBuffer<float>& buffer, int64_t& sample, uint32_t& noise)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i, ++sample)
    {
        noise = noise * 1664525u + 1013904223u;
        const float click = (sample % 12000) == 0 ? 0.8f : 0.0f;
        const float value = click + 0.05f * ((float) (noise >> 8) / 8388608.0f - 1.0f);

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.setSample (ch, i, value);
    }
}

// Every knob on a slow sine of its own, as automation arrives between blocks.
void moveKnobs (const std::vector<juce::AudioProcessorParameter*>& knobs, int block)
{
    for (size_t k = 0; k < knobs.size(); ++k)
    {
        const double phase = (double) block / 97.0 + (double) k / (double) knobs.size();
        knobs[k]->setValue ((float) (0.5 + 0.5 * std::sin (juce::MathConstants<double>::twoPi * phase)));
    }
}

struct ProgramChange
{
    juce::WaitableEvent due;       // the audio thread has played programChangeBlock blocks
    std::atomic<bool> done{false}; // the message thread has handed the program over
};

// The loop of a host's audio thread, processing under the plug-in's callback lock as the
// framework's own audio callback does. The first block is not counted: a wrapper may set itself
// up there. It plays on until the program change is done and blocksAfterChange blocks more.
void processBlocks (juce::AudioPluginInstance& plugin, const std::vector<juce::AudioProcessorParameter*>& knobs,
                    juce::AudioBuffer<float>& buffer, ProgramChange& change, Run& run)
{
    juce::MidiBuffer midi;
    uint32_t noise = 12345u;
    int64_t sample = 0;
    int afterChange = 0;
    ThreadAllocationCounter::startCountingThisThread();

    for (int block = 0; afterChange < blocksAfterChange && block < 100000; ++block)
    {
        if (block == 1)
        {
            run.firstBlockAllocations = ThreadAllocationCounter::stopCountingThisThread().allocations;
            ThreadAllocationCounter::startCountingThisThread();
        }

        if (block == programChangeBlock)
            change.due.signal();

        if (change.done.load())
            ++afterChange;

        moveKnobs (knobs, block);
        fillBlock (buffer, sample, noise);
        {
            // As a host's audio callback does: the framework's hosts restore state and change
            // programs under the same lock, and an LV2 plug-in that does not promise
            // thread-safe restore must never see a restore while it runs.
            const juce::ScopedLock lock (plugin.getCallbackLock());
            plugin.processBlock (buffer, midi);
        }
        ++run.blocks;

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const float v = buffer.getSample (ch, i);
                run.peak = std::isfinite (v) && run.peak >= 0.0f ? std::max (run.peak, std::abs (v)) : -1.0f;
            }
    }

    run.counts = ThreadAllocationCounter::stopCountingThisThread();
}

/*  Processes on a thread of its own, as a host does, while this (the message) thread picks a
    program half-way, as a host's program menu does, and saves the state, which also hands the
    program over to the plug-in at once rather than on the host's next timer tick. */
Run processWhileTheHostChangesTheProgram (juce::AudioPluginInstance& plugin, int numChannels)
{
    Run run;
    const auto knobs = findKnobs (plugin);
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    ProgramChange change;

    std::thread audio ([&]
                       { processBlocks (plugin, knobs, buffer, change, run); });

    if (change.due.wait (eventTimeoutMs))
    {
        plugin.setCurrentProgram (bigHall);
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
    }

    change.done = true;
    audio.join();
    return run;
}

std::string describe (const Run& run)
{
    return std::to_string (run.counts.allocations) + " allocations and " + std::to_string (run.counts.frees) + " frees on the audio thread in " + std::to_string (run.blocks - 1) + " blocks after the first (" + std::to_string (run.firstBlockAllocations) + " allocations in the first)";
}
// Plays through a prepared plug-in while the host changes the program, and checks what the
// audio thread did.
void expectNoAllocationWhilePlaying (juce::AudioPluginInstance& plugin, int numChannels, const std::string& name)
{
    ASSERT_EQ (findKnobs (plugin).size(), 9u) << name;

    ReportedChanges reported;
    plugin.addListener (&reported);
    const auto run = processWhileTheHostChangesTheProgram (plugin, numChannels);
    plugin.removeListener (&reported);

    EXPECT_EQ (run.counts.allocations, 0) << name << ": " << describe (run);
    EXPECT_EQ (run.counts.frees, 0) << name << ": " << describe (run);
    EXPECT_GT (run.peak, 0.01f) << name << ": the plug-in produced silence or a non-finite sample";
    EXPECT_GT (reported.count.load(), 0) << name << ": the program never reached the plug-in";
    EXPECT_EQ (plugin.getCurrentProgram(), bigHall) << name;
}
} // namespace

TEST (AudioThreadAllocations, TheVst3ModuleAllocatesNothingWhileProcessing)
{
    struct Case
    {
        const char* name;
        Set set;
    };
    const Case cases[] = {{"stereo", Set::stereo()}, {"mono", Set::mono()}};

    for (const auto& c : cases)
    {
        auto loaded = Vst3Host::load (bundle, sampleRate, blockSize);
        ASSERT_NE (loaded.instance, nullptr) << loaded.error;
        auto& plugin = *loaded.instance;
        ASSERT_TRUE (Vst3Host::prepareWithLayout (plugin, {{c.set}, {c.set}}, sampleRate, blockSize)) << c.name;
        expectNoAllocationWhilePlaying (plugin, c.set.size(), std::string ("VST3 ") + c.name);
    }
}

namespace
{
// Each pointer escapes through here, so the compiler cannot leave an allocation out.
void* volatile escaped = nullptr;

void allocateAndFreeAVector() // two allocations and two frees
{
    auto* vector = new std::vector<float> (4);
    escaped = vector;
    delete vector;
}
} // namespace

TEST (AudioThreadAllocations, TheCounterSeesItsOwnThreadOnly)
{
    std::promise<void> go, done;
    auto goSignal = go.get_future();
    auto doneSignal = done.get_future();
    std::thread other ([&]
                       { goSignal.wait(); allocateAndFreeAVector(); done.set_value(); });

    // Another thread allocating while this one counts is not seen here.
    ThreadAllocationCounter::startCountingThisThread();
    go.set_value();
    doneSignal.wait();
    const auto whileOtherAllocated = ThreadAllocationCounter::stopCountingThisThread();
    other.join();

    // Both kinds of allocation on this thread are.
    ThreadAllocationCounter::startCountingThisThread();
    escaped = std::malloc (64);
    std::free (escaped);
    allocateAndFreeAVector();
    const auto own = ThreadAllocationCounter::stopCountingThisThread();

    EXPECT_EQ (whileOtherAllocated.allocations, 0);
    EXPECT_EQ (whileOtherAllocated.frees, 0);
    EXPECT_EQ (own.allocations, 3);
    EXPECT_EQ (own.frees, 3);
}

#if defined(VELMOR_LV2_URI)
// The LV2 build in the framework's own LV2 host, in this process: the bundle just built, found
// by its URI (the private home of these tests keeps an installed copy out of the search).
TEST (AudioThreadAllocations, TheLv2ModuleAllocatesNothingWhileProcessing)
{
    juce::LV2PluginFormat format;
    const juce::File lv2Bundle{BuildPaths::lv2Bundle};
    format.searchPathsForPlugins (juce::FileSearchPath (lv2Bundle.getParentDirectory().getFullPathName()), false, false);

    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, VELMOR_LV2_URI);
    ASSERT_EQ (found.size(), 1) << "no LV2 plug-in " << VELMOR_LV2_URI << " in " << lv2Bundle.getFullPathName();

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found.getFirst(), sampleRate, blockSize, error);
    ASSERT_NE (instance, nullptr) << error;
    auto& plugin = *instance;
    ASSERT_TRUE (Vst3Host::prepareWithLayout (plugin, {{Set::stereo()}, {Set::stereo()}}, sampleRate, blockSize));

    expectNoAllocationWhilePlaying (plugin, 2, "LV2 stereo");
}
#endif
