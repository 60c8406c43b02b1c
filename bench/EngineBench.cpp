// Cost of the reverb engine per stereo frame, against JUCE's own juce::Reverb on the same
// signal in the same run: 60 s of stereo noise bursts at 48 kHz in 512-sample blocks.
//
//   velmor_engine_bench [seconds] [repeats] [case]
//
// `case` (0-3) runs a single case, for instruction counts under callgrind.
//
// Build in Release. The engine and the reference take turns block by block and are timed
// in thread CPU time; each case runs `repeats` times and the best run counts, which keeps a
// shared, noisy machine from skewing the ratios.
#include "VerbEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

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

struct Timing
{
    double engineNs = 0.0;    // per stereo frame
    double referenceNs = 0.0; // per stereo frame
};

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

// The engine and juce::Reverb take turns block by block on the same signal, so a busy
// neighbour on the machine slows both alike and the ratio stays meaningful.
Timing timeCase (const Signal& input, int type, bool moving)
{
    VerbEngine engine;
    VerbSettings settings;
    settings.type = type;
    engine.setSettings (settings);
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
        reverb.processStereo (referenceBlock.getWritePointer (0), referenceBlock.getWritePointer (1), blockSize);
        const double t1 = threadSeconds();
        engine.setSettings (moving ? movingSettings (index) : settings);
        engine.process (engineBlock);
        const double t2 = threadSeconds();

        referenceSeconds += t1 - t0;
        engineSeconds += t2 - t1;
    }

    const double frames = (double) numBlocks * blockSize;
    return {engineSeconds * 1.0e9 / frames, referenceSeconds * 1.0e9 / frames};
}

struct Case
{
    const char* name;
    int type;
    bool moving;
};
} // namespace

int main (int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof (argv[1]) : 60.0;
    const int repeats = argc > 2 ? std::max (1, std::atoi (argv[2])) : 3;
    const int onlyCase = argc > 3 ? std::atoi (argv[3]) : -1;
    const auto input = noiseBursts ((int) (seconds * sampleRate));

    const Case cases[] = {
        {"Room, defaults", 0, false},
        {"Hall, defaults", 1, false},
        {"Plate, defaults", 2, false},
        {"worst case, every knob moving", 1, true},
    };

    std::printf ("%.0f s of stereo noise bursts at %.0f Hz, %d-sample blocks, best of %d runs\n\n", seconds, sampleRate,
                 blockSize, repeats);
    std::printf ("%-32s %12s %14s %12s %16s\n", "case", "ns/frame", "realtime x", "juce ns", "ratio to juce");

    for (int index = 0; index < (int) std::size (cases); ++index)
    {
        if (onlyCase >= 0 && index != onlyCase)
            continue;

        const auto& c = cases[index];
        Timing best{1.0e30, 1.0e30};
        double bestRatio = 1.0e30;

        for (int run = 0; run < repeats; ++run)
        {
            const auto t = timeCase (input, c.type, c.moving);
            best.engineNs = std::min (best.engineNs, t.engineNs);
            best.referenceNs = std::min (best.referenceNs, t.referenceNs);
            bestRatio = std::min (bestRatio, t.engineNs / t.referenceNs);
        }

        const double realtime = 1.0e9 / sampleRate / best.engineNs;
        std::printf ("%-32s %12.1f %14.1f %12.1f %16.2f\n", c.name, best.engineNs, realtime, best.referenceNs, bestRatio);
    }

    return 0;
}
