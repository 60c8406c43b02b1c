// Cost of the reverb engine per stereo frame, against JUCE's own juce::Reverb on the same
// signal in the same run: stereo noise bursts at 48 kHz in 512-sample blocks.
//
//   velmor_engine_bench [seconds] [rounds] [case] [engine]
//
// `seconds` of signal (default 20) per run, `rounds` (default 9, at least 7) runs of every
// case; `case` (an index into the table) runs that case alone, for cachegrind or callgrind.
// With the word `engine` after it the reference stays out of the run, so instruction and
// cache-miss counts of the whole program are the engine's own (plus a fixed start-up).
//
// Build in Release. Within a run the engine and the reference take turns block by block and
// are timed in thread CPU time. A round runs every case once, in a rotating order, each with
// a freshly allocated engine, so the buffers land somewhere new every time; the table gives
// the median and the spread over the rounds, never only the best run, because a user gets
// the typical run.
#include "ControlMoves.h"
#include "VerbEngine.h"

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

constexpr double sampleRate = 48000.0;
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

struct Case
{
    const char* name;
    int type;
    Move move; // made once, at the second block, as a user turns a knob or picks a program
    bool moving;
};

// clang-format off
constexpr Case cases[] = {
    // name                              type move                  moving
    { "Room, defaults",                  0,   Move::none,           false },
    { "Hall, defaults",                  1,   Move::none,           false },
    { "Plate, defaults",                 2,   Move::none,           false },
    { "Hall, after a SIZE move",         1,   Move::size,           false },
    { "Hall, after a PRE-DELAY move",    1,   Move::preDelay,       false },
    { "after a change to Big Hall",      1,   Move::programChange,  false },
    { "every knob moving",               1,   Move::none,           true  },
};
// clang-format on

constexpr int defaultsCase = 1; // the after-move cases are held against Hall at its defaults

struct Timing
{
    double engineNs = 0.0;    // per stereo frame
    double referenceNs = 0.0; // per stereo frame
};

// One run of a case: the engine and juce::Reverb take turns block by block on the same
// signal, so a busy neighbour on the machine slows both alike.
Timing timeCase (const Signal& input, const Case& c, bool withReference = true)
{
    VerbSettings initial;
    initial.type = c.type;
    const VerbSettings moved = ControlMoves::after (c.move, initial);

    VerbEngine engine;
    engine.setSettings (initial);
    engine.prepare (sampleRate, 2);

    juce::Reverb reverb;
    reverb.setSampleRate (sampleRate);
    reverb.setParameters (juce::Reverb::Parameters{});

    const int numBlocks = (int) input.left.size() / blockSize;
    juce::AudioBuffer<float> engineBlock (2, blockSize), referenceBlock (2, blockSize);
    double engineSeconds = 0.0, referenceSeconds = 0.0;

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

        referenceSeconds += t1 - t0;
        engineSeconds += t2 - t1;
    }

    const double frames = (double) numBlocks * blockSize;
    return {engineSeconds * 1.0e9 / frames, referenceSeconds * 1.0e9 / frames};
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
} // namespace

int main (int argc, char** argv)
{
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
