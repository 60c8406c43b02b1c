// What the plug-in costs a host per stereo frame, through the built VST3 bundle and the
// framework's VST3 hosting (the wrapper, the level meter and the engine: everything inside the
// host's process call), beside juce::Reverb run by the same harness on the same signal: stereo
// noise bursts at 48 kHz in 512-frame blocks.
//
//   velmor_bundle_bench [--processes N] [seconds]   every case once in each of N fresh processes
//                                                    (default 10): ns per frame, min/median/max
//   velmor_bundle_bench --list                       the cases, one per line: index and name
//   velmor_bundle_bench --case K [seconds]           case K alone, once; under callgrind
//                                                    (--collect-atstart=no) only the process
//                                                    calls are counted
//   --plugin PATH                                    another VST3 bundle than the one built here
//                                                    (an earlier release, for before and after)
//   scripts/bench-bundle.sh                          instructions per frame of every case from
//                                                    callgrind, the idle ratio, then the times
//
// Build in Release. Times are thread CPU time of the process calls alone; each case's process
// runs juce::Reverb on the same blocks in turn with it, so every line compares both in the same
// processes.
#include "BuildPaths.h"
#include "Vst3Host.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

enum class Run
{
    plugIn,
    reference, // juce::Reverb, defaults
};

enum class Input
{
    bursts,      // 250 ms of noise every second
    silenceDead, // digital silence after a burst whose tail has died away
};

struct Case
{
    const char* name;
    Run run;
    const char* type; // TYPE's text, or null for the plug-in's default
    const char* move; // "decay" (one move at the second block), "program", "all" (every knob, every block)
    Input input;
};

// clang-format off
constexpr Case cases[] = {
    // name                           run            type     move       input
    { "Room, defaults",               Run::plugIn,   "Room",  nullptr,   Input::bursts      },
    { "Hall, defaults",               Run::plugIn,   "Hall",  nullptr,   Input::bursts      },
    { "Plate, defaults",              Run::plugIn,   "Plate", nullptr,   Input::bursts      },
    { "Hall, after a DECAY move",     Run::plugIn,   "Hall",  "decay",   Input::bursts      },
    { "after a program change",       Run::plugIn,   nullptr, "program", Input::bursts      },
    { "every knob moving",            Run::plugIn,   "Hall",  "all",     Input::bursts      },
    { "Hall, silence, tail dead",     Run::plugIn,   "Hall",  nullptr,   Input::silenceDead },
    { "juce::Reverb, defaults",       Run::reference, nullptr, nullptr,  Input::bursts      },
};
// clang-format on
constexpr int numCases = (int) std::size (cases);

double threadSeconds()
{
    timespec now{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
}

// The signal of block `index`: the noise bursts, the same in every run.
void fillBlock (juce::AudioBuffer<float>& buffer, int index, Input input, uint32_t& noise)
{
    for (int i = 0; i < blockSize; ++i)
    {
        const auto frame = (long long) index * blockSize + i;
        const bool inBurst = input == Input::bursts && frame % (long long) sampleRate < (long long) (0.25 * sampleRate);
        noise = noise * 1664525u + 1013904223u;
        const float a = (float) (noise >> 8) / 8388608.0f - 1.0f;
        noise = noise * 1664525u + 1013904223u;
        const float b = (float) (noise >> 8) / 8388608.0f - 1.0f;
        buffer.setSample (0, i, inBurst ? 0.5f * a : 0.0f);
        buffer.setSample (1, i, inBurst ? 0.5f * b : 0.0f);
    }
}

void setParameter (juce::AudioPluginInstance& plugin, const char* id, float normalised)
{
    if (auto* parameter = Vst3Host::findParameter (plugin, id))
        parameter->setValue (normalised);
}

void setType (juce::AudioPluginInstance& plugin, const char* type)
{
    if (auto* parameter = Vst3Host::findParameter (plugin, "type"))
        parameter->setValue (parameter->getValueForText (type));
}

// Every knob on a slow sine of its own, a different phase each: the design and the smoothing run
// all the time, as under a host's automation of everything at once.
void moveEveryKnob (juce::AudioPluginInstance& plugin, int blockIndex)
{
    static constexpr const char* knobs[] = {"size", "decay", "predelay", "lowcut", "lowdamp", "highdamp", "duck", "mix"};
    const double t = (double) blockIndex * blockSize / sampleRate;

    for (size_t k = 0; k < std::size (knobs); ++k)
        setParameter (plugin, knobs[k], (float) (0.5 + 0.45 * std::sin (2.0 * M_PI * (0.1 + 0.07 * (double) k) * t + (double) k)));
}

struct CaseTimes
{
    double seconds = 0.0;          // thread CPU time of the case's process calls
    double referenceSeconds = 0.0; // of juce::Reverb on the same blocks, in turn with them
};

/** Runs one case over `seconds` of signal. Block by block, juce::Reverb (defaults) processes a
    copy of the same input in turn with it, timed apart and outside what callgrind counts, so
    both meet the same state of the process and the machine. */
CaseTimes runCase (const Case& c, double seconds, juce::AudioPluginInstance* plugin)
{
    juce::AudioBuffer<float> buffer (2, blockSize), referenceBuffer (2, blockSize);
    juce::Reverb alongside;
    alongside.setSampleRate (sampleRate);
    juce::MidiBuffer midi;
    juce::Reverb reference;
    reference.setSampleRate (sampleRate);
    uint32_t noise = 22222;

    if (plugin != nullptr && c.type != nullptr)
        setType (*plugin, c.type);

    auto process = [&]
    {
        if (c.run == Run::reference)
            reference.processStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), blockSize);
        else
            plugin->processBlock (buffer, midi);
    };

    // Before the measured blocks: for silence, a burst and long enough for its tail to die.
    if (c.input == Input::silenceDead)
        for (int b = 0; b < (int) (12.0 * sampleRate / blockSize); ++b)
        {
            fillBlock (buffer, b, b < (int) (0.25 * sampleRate / blockSize) ? Input::bursts : Input::silenceDead, noise);
            process();
        }

    const int numBlocks = (int) (seconds * sampleRate / blockSize);
    CaseTimes times;

    for (int b = 0; b < numBlocks; ++b)
    {
        fillBlock (buffer, b, c.input, noise);
        referenceBuffer.makeCopyOf (buffer, true);

        if (plugin != nullptr && c.move != nullptr)
        {
            const juce::String move (c.move);
            if (move == "all")
                moveEveryKnob (*plugin, b);
            else if (b == 1 && move == "decay")
                setParameter (*plugin, "decay", 0.7f);
            else if (b == 1 && move == "program")
                plugin->setCurrentProgram (4);
        }

        const double start = threadSeconds();
        CALLGRIND_TOGGLE_COLLECT;
        process();
        CALLGRIND_TOGGLE_COLLECT;
        const double middle = threadSeconds();
        alongside.processStereo (referenceBuffer.getWritePointer (0), referenceBuffer.getWritePointer (1), blockSize);
        times.referenceSeconds += threadSeconds() - middle;
        times.seconds += middle - start;
    }

    return times;
}

struct Summary
{
    double min, median, max;
};

Summary summarise (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI framework;
    double seconds = 10.0;
    int processes = 10;
    int onlyCase = -1;
    juce::String bundle = BuildPaths::vst3Bundle;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (arg == "--list")
        {
            for (int k = 0; k < numCases; ++k)
                std::printf ("%d %s\n", k, cases[k].name);
            return 0;
        }
        if (arg == "--processes" && i + 1 < argc)
            processes = std::max (1, std::atoi (argv[++i]));
        else if (arg == "--case" && i + 1 < argc)
            onlyCase = std::atoi (argv[++i]);
        else if (arg == "--plugin" && i + 1 < argc)
            bundle = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]).getFullPathName();
        else if (arg.containsOnly ("0123456789."))
            seconds = std::max (1.0, arg.getDoubleValue());
        else
        {
            std::fprintf (stderr, "usage: velmor_bundle_bench [--list | --processes N | --case K] [--plugin PATH] [seconds]\n");
            return 2;
        }
    }

    if (onlyCase >= 0)
    {
        if (onlyCase >= numCases)
            return 2;

        const auto& c = cases[onlyCase];
        Vst3Host::Loaded loaded;
        if (c.run == Run::plugIn)
        {
            loaded = Vst3Host::load (juce::File (bundle), sampleRate, blockSize);
            const auto stereo = juce::AudioChannelSet::stereo();
            if (loaded.instance == nullptr || ! Vst3Host::prepareWithLayout (*loaded.instance, {{stereo}, {stereo}}, sampleRate, blockSize))
            {
                std::fprintf (stderr, "cannot load or prepare %s: %s\n", bundle.toRawUTF8(), loaded.error.toRawUTF8());
                return 1;
            }
        }

        const auto times = runCase (c, seconds, loaded.instance.get());
        const double frames = std::floor (seconds * sampleRate / blockSize) * blockSize;
        // One line for the parent process or the script: case, frames, ns per frame of the case
        // and of juce::Reverb beside it.
        std::printf ("case %d frames %.0f ns %.3f reference %.3f\n", onlyCase, frames, 1.0e9 * times.seconds / frames,
                     1.0e9 * times.referenceSeconds / frames);
        return 0;
    }

    // Every case once per fresh process, the cases in turn, so a slow placement of one process
    // lands on every case alike.
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    std::map<int, std::vector<double>> nsPerFrame, referenceNsPerFrame;

    for (int p = 0; p < processes; ++p)
        for (int k = 0; k < numCases; ++k)
        {
            juce::ChildProcess child;
            if (! child.start (juce::StringArray{self, "--case", juce::String (k), "--plugin", bundle, juce::String (seconds)}))
                return 1;

            const auto words = juce::StringArray::fromTokens (child.readAllProcessOutput(), true);
            if (child.getExitCode() != 0 || words.size() < 8)
            {
                std::fprintf (stderr, "case %d failed\n", k);
                return 1;
            }
            nsPerFrame[k].push_back (words[5].getDoubleValue());
            referenceNsPerFrame[k].push_back (words[7].getDoubleValue());
        }

    std::printf ("ns per stereo frame, %d fresh processes, %.0f s of signal each: min / median / max,\n"
                 "and juce::Reverb's on the same blocks in the same processes\n",
                 processes, seconds);
    for (int k = 0; k < numCases; ++k)
    {
        const auto s = summarise (nsPerFrame[k]);
        const auto r = summarise (referenceNsPerFrame[k]);
        std::printf ("  %-28s %7.1f %7.1f %7.1f    juce::Reverb %7.1f %7.1f %7.1f\n", cases[k].name, s.min, s.median, s.max,
                     r.min, r.median, r.max);
    }
    return 0;
}
