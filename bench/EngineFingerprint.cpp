// Prints a 64-bit fingerprint of the engine's output bits (and its overlap history) for a
// table of scenarios: every type at rest, every knob moving, a single move of SIZE or
// PRE-DELAY and a program change (each followed by rest), mono, odd block lengths, several
// rates. Run it before and after a change to the engine: a speed-up that keeps the
// sound must leave every line unchanged.
//
//   velmor_engine_fingerprint [folder]
//
// With a folder, each scenario's raw output (32-bit floats, block by block, channel after
// channel) is also written there, to find the first sample that differs.
#include "ControlMoves.h"
#include "engine/VerbEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

namespace
{
using ControlMoves::Move;

struct Scenario
{
    const char* name;
    double sampleRate;
    int channels;
    int blockSize;
    int type;
    bool moving;
    float duck;
    float mix;
    ControlMoves::Move move = ControlMoves::Move::none; // at the second block
    int typeAtSecond = -1;                              // a type change two seconds in, when not -1
};

// clang-format off
constexpr Scenario scenarios[] = {
    // name                  rate      ch  block  type moving duck  mix
    { "room rest",           48000.0,  2,  512,   0,   false, 0.0f, 0.25f },
    { "hall rest",           48000.0,  2,  512,   1,   false, 0.0f, 0.25f },
    { "plate rest",          48000.0,  2,  512,   2,   false, 0.0f, 0.25f },
    { "hall duck wet",       48000.0,  2,  256,   1,   false, 1.0f, 1.0f  },
    { "room dry only",       48000.0,  2,  512,   0,   false, 0.0f, 0.0f  },
    { "room mono",           44100.0,  1,  333,   0,   false, 0.5f, 0.6f  },
    { "moving 512",          48000.0,  2,  512,   1,   true,  0.0f, 0.25f },
    { "moving 1",            48000.0,  2,  1,     0,   true,  0.0f, 0.25f },
    { "moving 77 mono",      96000.0,  1,  77,    2,   true,  0.0f, 0.25f },
    { "moving 8192 8k",      8000.0,   2,  8192,  0,   true,  0.0f, 0.25f },
    { "rest 4096 8k",        8000.0,   2,  4096,  1,   false, 0.0f, 0.25f },
    { "rest 2048 384k",      384000.0, 2,  2048,  0,   false, 0.3f, 0.5f  },
    // name                  rate      ch  block  type moving duck  mix    move at block 1   type at 2 s
    { "size move 512",       48000.0,  2,  512,   1,   false, 0.0f, 0.25f, Move::size             },
    { "pre-delay move 480",  48000.0,  2,  480,   0,   false, 0.4f, 0.25f, Move::preDelay         },
    { "big hall 512",        48000.0,  2,  512,   0,   false, 0.0f, 0.25f, Move::programChange    },
    { "size move, room 64",  48000.0,  2,  64,    1,   false, 0.0f, 0.25f, Move::size,       0    },
    { "pre-delay move 1",    44100.0,  1,  1,     2,   false, 0.0f, 0.25f, Move::preDelay         },
    { "size move 4096 8k",   8000.0,   2,  4096,  0,   false, 0.0f, 0.25f, Move::size,       2    },
};
// clang-format on

VerbSettings settingsAt (const Scenario& s, int blockIndex)
{
    VerbSettings v;
    v.type = s.type;
    v.duck = s.duck;
    v.mix = s.mix;

    if (!s.moving)
    {
        if (blockIndex >= 1)
            v = ControlMoves::after (s.move, v);

        if (s.typeAtSecond >= 0 && (double) blockIndex * s.blockSize >= 2.0 * s.sampleRate)
            v.type = s.typeAtSecond;

        return v;
    }

    const double t = (double) blockIndex * s.blockSize / s.sampleRate;
    auto wave = [t] (double hz, double phase)
    { return 0.5 + 0.5 * std::sin (2.0 * M_PI * hz * t + phase); };

    v.type = ((int) (t * 1.7) + s.type) % 3;
    v.size = (float) wave (0.71, 0.0);
    v.decay = (float) (0.3 + 8.0 * wave (0.53, 1.0));
    v.predelay = (float) (200.0 * wave (0.97, 2.0));
    v.lowcut = (float) (20.0 + 600.0 * wave (0.63, 3.0));
    v.lowdamp = (float) wave (0.89, 4.0);
    v.highdamp = (float) wave (0.77, 5.0);
    v.duck = (float) wave (0.41, 0.5);
    v.mix = (float) (0.2 + 0.6 * wave (1.37, 1.5));
    return v;
}

struct Hash
{
    uint64_t value = 1469598103934665603ull;

    void add (const void* data, size_t bytes)
    {
        const auto* p = static_cast<const unsigned char*> (data);

        for (size_t i = 0; i < bytes; ++i)
            value = (value ^ p[i]) * 1099511628211ull;
    }
};

uint64_t run (const Scenario& s, FILE* dump)
{
    VerbEngine engine;
#if VELMOR_FINGERPRINT_WITHOUT_AVX2
    engine.setAvx2Allowed (false);
#endif
    engine.setSettings (settingsAt (s, 0));
    engine.prepare (s.sampleRate, s.channels);

    const int total = (int) (3.0 * s.sampleRate);
    juce::AudioBuffer<float> block (s.channels, s.blockSize);
    uint32_t noise = 12345;
    Hash hash;
    int done = 0;

    for (int index = 0; done < total; ++index)
    {
        for (int n = 0; n < s.blockSize; ++n)
        {
            const int frame = done + n;
            const bool burst = frame % (int) s.sampleRate < (int) (0.3 * s.sampleRate);

            for (int c = 0; c < s.channels; ++c)
            {
                noise = noise * 1664525u + 1013904223u;
                const float value = (float) (noise >> 8) / 8388608.0f - 1.0f;
                block.setSample (c, n, burst ? 0.5f * value : 0.0f);
            }
        }

        engine.setSettings (settingsAt (s, index));
        engine.process (block);

        for (int c = 0; c < s.channels; ++c)
        {
            hash.add (block.getReadPointer (c), sizeof (float) * (size_t) s.blockSize);

            if (dump != nullptr)
                std::fwrite (block.getReadPointer (c), sizeof (float), (size_t) s.blockSize, dump);
        }

        done += s.blockSize;
    }

    const auto& history = engine.getOverlapHistory();

    for (int i = 0; i < OverlapHistory::numFrames; ++i)
    {
        const float dry = history.dryDb[(size_t) i].load();
        const float wet = history.wetDb[(size_t) i].load();
        const int32_t flags = history.overlap[(size_t) i].load() * 2 + history.onset[(size_t) i].load();
        hash.add (&dry, sizeof (dry));
        hash.add (&wet, sizeof (wet));
        hash.add (&flags, sizeof (flags));
    }

    return hash.value;
}
} // namespace

int main (int argc, char** argv)
{
    {
        VerbEngine probe;
#if VELMOR_FINGERPRINT_WITHOUT_AVX2
        probe.setAvx2Allowed (false);
#endif
        std::fprintf (stderr, "engine code: %s\n", probe.usesAvx2() ? "AVX2" : (VELMOR_SSE2 ? "SSE2" : "portable"));
    }

    for (int index = 0; index < (int) std::size (scenarios); ++index)
    {
        const auto& s = scenarios[index];
        FILE* dump = nullptr;

        if (argc > 1)
        {
            char path[1024];
            std::snprintf (path, sizeof (path), "%s/scenario%02d.raw", argv[1], index);
            dump = std::fopen (path, "wb");
        }

        std::printf ("%-20s %016llx\n", s.name, (unsigned long long) run (s, dump));

        if (dump != nullptr)
            std::fclose (dump);
    }

    return 0;
}
