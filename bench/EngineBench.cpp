// Cost of the reverb engine per stereo frame, against JUCE's own juce::Reverb on the same
// signal in the same run: stereo noise bursts at 48 kHz in 512-sample blocks.
//
//   velmor_engine_bench [seconds] [rounds] [case] [engine]
//   velmor_engine_bench --processes N [seconds]
//   VELMOR_BENCH_RATE=32000 velmor_engine_bench ...   (another sample rate; 48 kHz otherwise)
//   VELMOR_BENCH_SSE2=1 velmor_engine_bench ...       (the SSE2 code on a processor with AVX2)
//
// `seconds` of signal (default 20) per run, `rounds` (default 9, at least 7) runs of every
// case; `case` (an index into the table) runs that case alone, for cachegrind or callgrind.
// With the word `engine` after it the reference stays out of the run, so instruction and
// cache-miss counts of the whole program are the engine's own (plus a fixed start-up).
//
// `--processes N` runs every case once in each of N fresh processes of this program and
// gives the min, median and max across them: a process keeps its memory placement for its
// whole life, so rounds inside one process never show how much that placement costs.
//
// Besides the playing cases the table has the quiet ones users meet between notes: digital
// silence after the tail has died away, silence while a long tail still rings, and a short
// note every four seconds.
//
// Build in Release. Within a run the engine and the reference take turns block by block and
// are timed in thread CPU time. A round runs every case once, in a rotating order, each with
// a freshly allocated engine, so the buffers land somewhere new every time; the table gives
// the median and the spread over the rounds, never only the best run, because a user gets
// the typical run.
#include "ControlMoves.h"
#include "engine/VerbEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <vector>

namespace
{
using ControlMoves::Move;

// 48 kHz unless VELMOR_BENCH_RATE names another rate (8000 to 384000): the same work per sample
// over delay lines whose lengths follow the rate, which tells what memory costs from what the
// arithmetic costs.
const double sampleRate = []
{
    const char* text = std::getenv ("VELMOR_BENCH_RATE");
    const double rate = text != nullptr ? std::atof (text) : 0.0;
    return rate >= 8000.0 && rate <= 384000.0 ? rate : 48000.0;
}();
constexpr int blockSize = 512;
constexpr int minRounds = 7;

struct Signal
{
    std::vector<float> left, right;
};

// Bursts of 250 ms noise every second, so the tail both builds up and decays to silence.
Signal noiseBursts (int numFrames)
{
    Signal s{std::vector<float> ((size_t) numFrames), std::vector<float> ((size_t) numFrames)};
    uint32_t state = 22222;

    for (int i = 0; i < numFrames; ++i)
    {
        const bool inBurst = (i % (int) sampleRate) < (int) (0.25 * sampleRate);
        state = state * 1664525u + 1013904223u;
        const float a = (float) (state >> 8) / 8388608.0f - 1.0f;
        state = state * 1664525u + 1013904223u;
        const float b = (float) (state >> 8) / 8388608.0f - 1.0f;
        s.left[(size_t) i] = inBurst ? 0.5f * a : 0.0f;
        s.right[(size_t) i] = inBurst ? 0.5f * b : 0.0f;
    }

    return s;
}

// CPU time of this thread: time spent descheduled on the shared machine does not count.
double threadSeconds()
{
    timespec now{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
}

// Every knob moves every block, so the design and the per-sample coefficient steps run
// all the time; the type changes every second, so the type fade runs too.
VerbSettings movingSettings (int blockIndex)
{
    const double t = (double) blockIndex * blockSize / sampleRate;
    auto wave = [t] (double hz, double phase)
    { return 0.5 + 0.5 * std::sin (2.0 * M_PI * hz * t + phase); };

    VerbSettings s;
    s.type = (int) t % 3;
    s.size = (float) wave (0.31, 0.0);
    s.decay = (float) (0.3 + 8.0 * wave (0.23, 1.0));
    s.predelay = (float) (200.0 * wave (0.17, 2.0));
    s.lowcut = (float) (20.0 + 600.0 * wave (0.13, 3.0));
    s.lowdamp = (float) wave (0.29, 4.0);
    s.highdamp = (float) wave (0.37, 5.0);
    s.duck = (float) wave (0.11, 0.5);
    s.mix = (float) (0.2 + 0.6 * wave (0.07, 1.5));
    return s;
}

enum class Input
{
    bursts,         // the noise bursts
    silenceDead,    // silence, after a burst whose tail has died away
    silenceRinging, // silence, after a burst whose tail rings on (DECAY 30 s)
    sparseNotes,    // a 250 ms burst every 4 s
};

struct Case
{
    const char* name;
    int type;
    Move move; // made once, at the second block, as a user turns a knob or picks a program
    bool moving;
    Input input;
};

// clang-format off
constexpr Case cases[] = {
    // name                              type move                  moving input
    { "Room, defaults",                  0,   Move::none,           false, Input::bursts         },
    { "Hall, defaults",                  1,   Move::none,           false, Input::bursts         },
    { "Plate, defaults",                 2,   Move::none,           false, Input::bursts         },
    { "Hall, after a SIZE move",         1,   Move::size,           false, Input::bursts         },
    { "Hall, after a PRE-DELAY move",    1,   Move::preDelay,       false, Input::bursts         },
    { "after a change to Big Hall",      1,   Move::programChange,  false, Input::bursts         },
    { "every knob moving",               1,   Move::none,           true,  Input::bursts         },
    { "silence, tail dead",              1,   Move::none,           false, Input::silenceDead    },
    { "silence, tail still ringing",     1,   Move::none,           false, Input::silenceRinging },
    { "a note every 4 s, silence between", 1, Move::none,           false, Input::sparseNotes    },
};
// clang-format on

constexpr int defaultsCase = 1; // the after-move cases are held against Hall at its defaults

struct Timing
{
    double engineNs = 0.0;    // per stereo frame
    double referenceNs = 0.0; // per stereo frame
};

// The signal of a case, and what the engine hears before the timing starts.
struct CaseSignal
{
    Signal timed, before;
};

CaseSignal signalFor (const Case& c, const Signal& bursts)
{
    const auto frames = bursts.left.size();
    const Signal silence{std::vector<float> (frames), std::vector<float> (frames)};
    const int second = (int) sampleRate;

    switch (c.input)
    {
        case Input::silenceDead:
        {
            // One burst, then silence long enough for its tail to die away and the rest to begin.
            Signal before = noiseBursts (9 * second);

            for (size_t i = (size_t) second / 4; i < before.left.size(); ++i)
                before.left[i] = before.right[i] = 0.0f;

            return {silence, before};
        }
        case Input::silenceRinging:
            return {silence, noiseBursts (second / 4)};
        case Input::sparseNotes:
        {
            Signal sparse = bursts;

            for (size_t i = 0; i < frames; ++i)
                if ((i / (size_t) second) % 4 != 0)
                    sparse.left[i] = sparse.right[i] = 0.0f;

            return {sparse, {}};
        }
        case Input::bursts:
            break;
    }

    return {bursts, {}};
}

// One run of a case: the engine and juce::Reverb take turns block by block on the same
// signal, so a busy neighbour on the machine slows both alike.
Timing timeCase (const Signal& bursts, const Case& c, bool withReference = true)
{
    VerbSettings initial;
    initial.type = c.type;

    if (c.input == Input::silenceRinging)
        initial.decay = 30.0f;

    const VerbSettings moved = ControlMoves::after (c.move, initial);
    const auto signal = signalFor (c, bursts);
    const Signal& input = signal.timed;

    VerbEngine engine;
    engine.setAvx2Allowed (std::getenv ("VELMOR_BENCH_SSE2") == nullptr);
    engine.setSettings (initial);
    engine.prepare (sampleRate, 2);

    if (!signal.before.left.empty())
    {
        juce::AudioBuffer<float> block (2, blockSize);

        for (size_t start = 0; start + blockSize <= signal.before.left.size(); start += blockSize)
        {
            std::copy_n (signal.before.left.data() + start, blockSize, block.getWritePointer (0));
            std::copy_n (signal.before.right.data() + start, blockSize, block.getWritePointer (1));
            engine.setSettings (initial);
            engine.process (block);
        }
    }

    juce::Reverb reverb;
    reverb.setSampleRate (sampleRate);
    reverb.setParameters (juce::Reverb::Parameters{});

    const int numBlocks = (int) input.left.size() / blockSize;
    juce::AudioBuffer<float> engineBlock (2, blockSize), referenceBlock (2, blockSize);
    double engineSeconds = 0.0, referenceSeconds = 0.0, clockSeconds = 0.0;

    for (int index = 0; index < numBlocks; ++index)
    {
        const int start = index * blockSize;

        for (auto* block : {&engineBlock, &referenceBlock})
        {
            std::copy_n (input.left.data() + start, blockSize, block->getWritePointer (0));
            std::copy_n (input.right.data() + start, blockSize, block->getWritePointer (1));
        }

        const double t0 = threadSeconds();
        if (withReference)
            reverb.processStereo (referenceBlock.getWritePointer (0), referenceBlock.getWritePointer (1), blockSize);
        const double t1 = threadSeconds();
        engine.setSettings (c.moving ? movingSettings (index) : (index >= 1 ? moved : initial));
        engine.process (engineBlock);
        const double t2 = threadSeconds();

        // The clock's own cost, taken off both: reading a thread's CPU time is a system call,
        // small beside a playing block but not beside a resting one.
        const double t3 = threadSeconds();
        clockSeconds += threadSeconds() - t3;

        referenceSeconds += t1 - t0;
        engineSeconds += t2 - t1;
    }

    const double frames = (double) numBlocks * blockSize;
    return {(engineSeconds - clockSeconds) * 1.0e9 / frames, (referenceSeconds - clockSeconds) * 1.0e9 / frames};
}

struct Summary
{
    double median = 0.0, low = 0.0, high = 0.0;
};

Summary summarise (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    return {median, values.front(), values.back()};
}
// Every case in `processes` fresh processes of this program, one case per process.
int acrossProcesses (const char* self, int processes, double seconds)
{
    constexpr int numCases = (int) std::size (cases);
    std::vector<std::vector<double>> engineNs ((size_t) numCases), referenceNs ((size_t) numCases);

    for (int p = 0; p < processes; ++p)
    {
        for (int index = 0; index < numCases; ++index)
        {
            char command[1024];
            std::snprintf (command, sizeof (command), "'%s' %g 1 %d", self, seconds, index);
            FILE* child = popen (command, "r");

            if (child == nullptr)
                return 1;

            char line[512];
            double engine = -1.0, reference = -1.0;

            while (std::fgets (line, sizeof (line), child) != nullptr)
                if (const char* figures = std::strstr (line, "  "))
                    std::sscanf (figures, " %lf ns/frame (juce::Reverb %lf)", &engine, &reference);

            if (pclose (child) != 0 || engine < 0.0)
                return 1;

            engineNs[(size_t) index].push_back (engine);
            referenceNs[(size_t) index].push_back (reference);
        }
    }

    std::printf ("%.0f s of signal per case at %.0f Hz, %d-sample blocks, each case in %d fresh processes\n\n", seconds,
                 sampleRate, blockSize, processes);
    std::printf ("%-34s %9s %9s %9s %10s %12s %12s\n", "case (ns per stereo frame)", "min", "median", "max", "max / min",
                 "juce median", "x juce");

    for (int index = 0; index < numCases; ++index)
    {
        const auto s = summarise (engineNs[(size_t) index]);
        const auto r = summarise (referenceNs[(size_t) index]);
        std::printf ("%-34s %9.1f %9.1f %9.1f %10.2f %12.1f %12.2f\n", cases[index].name, s.low, s.median, s.high,
                     s.high / s.low, r.median, s.median / r.median);
    }

    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc > 1 && std::strcmp (argv[1], "--processes") == 0)
        return acrossProcesses (argv[0], argc > 2 ? std::max (1, std::atoi (argv[2])) : 10, argc > 3 ? std::atof (argv[3]) : 10.0);

    const double seconds = argc > 1 ? std::atof (argv[1]) : 20.0;
    const int rounds = argc > 2 ? std::max (1, std::atoi (argv[2])) : 9;
    const int onlyCase = argc > 3 ? std::atoi (argv[3]) : -1;
    const bool engineOnly = argc > 4 && std::strcmp (argv[4], "engine") == 0;
    const auto input = noiseBursts ((int) (seconds * sampleRate));
    constexpr int numCases = (int) std::size (cases);

    if (onlyCase >= 0)
    {
        if (onlyCase >= numCases)
            return 1;

        for (int round = 0; round < rounds; ++round)
        {
            const auto t = timeCase (input, cases[onlyCase], !engineOnly);
            std::printf ("%-34s %8.1f ns/frame (juce::Reverb %.1f)\n", cases[onlyCase].name, t.engineNs, t.referenceNs);
        }

        return 0;
    }

    if (rounds < minRounds)
        std::printf ("note: fewer than %d rounds give no meaningful median\n", minRounds);

    std::vector<std::vector<double>> engineNs ((size_t) numCases);
    std::vector<double> referenceNs;

    for (int round = 0; round < rounds; ++round)
    {
        for (int k = 0; k < numCases; ++k)
        {
            const int index = (k + round) % numCases;
            const auto t = timeCase (input, cases[index]);
            engineNs[(size_t) index].push_back (t.engineNs);
            referenceNs.push_back (t.referenceNs);
        }
    }

    const auto reference = summarise (referenceNs);
    const auto defaults = summarise (engineNs[(size_t) defaultsCase]);

    std::printf ("%.0f s of stereo noise bursts at %.0f Hz, %d-sample blocks, %d interleaved rounds\n", seconds,
                 sampleRate, blockSize, rounds);
    std::printf ("juce::Reverb: median %.1f ns/frame, spread %.1f..%.1f\n\n", reference.median, reference.low,
                 reference.high);
    std::printf ("%-34s %9s %19s %10s %12s %14s\n", "case (ns per stereo frame)", "median", "spread (min..max)",
                 "spread %", "x juce", "x Hall defaults");

    for (int index = 0; index < numCases; ++index)
    {
        const auto s = summarise (engineNs[(size_t) index]);
        std::printf ("%-34s %9.1f %9.1f..%-9.1f %9.1f %12.2f %14.3f\n", cases[index].name, s.median, s.low, s.high,
                     100.0 * (s.high - s.low) / s.median, s.median / reference.median, s.median / defaults.median);
    }

    return 0;
}
