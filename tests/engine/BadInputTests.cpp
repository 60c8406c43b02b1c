// Samples no real signal has: NaN, the infinities and absurdly large values, as broken
// upstream plug-ins and files send them. One of them must never latch the reverb.
#include "EngineTestSupport.h"
#include "engine/InputGuard.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

using namespace EngineTestSupport;

namespace
{
constexpr float nanValue = std::numeric_limits<float>::quiet_NaN();
constexpr float infValue = std::numeric_limits<float>::infinity();
constexpr int blockSize = 512;

struct BadSample
{
    const char* name;
    float value;
    bool clamped; // a finite sample the wet path hears at the ceiling, not as silence
};

// clang-format off
constexpr BadSample badSamples[] = {
    { "NaN",    nanValue,  false },
    { "+Inf",   infValue,  false },
    { "-Inf",   -infValue, false },
    { "+1e30",  1.0e30f,   true  },
    { "-1e30",  -1.0e30f,  true  },
};
// clang-format on

struct Rendered
{
    Stereo withBad, clean;
    int badAt = 0;
};

// Noise at -10 dBFS, wet only, with `bad` at 0.5 s on one channel (or on both for a whole
// block), beside the same render with those samples at 0.
Rendered renderWithBad (int type, double rate, float bad, int channel, int badCount)
{
    const int numSamples = (int) (rate * 2.0);
    auto input = noise (numSamples, 0.3162f, 7);
    auto cleanInput = input;
    const int badAt = (int) (rate * 0.5);

    for (int i = badAt; i < badAt + badCount; ++i)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            if (channel != 2 && ch != channel)
                continue;

            (ch == 0 ? input.left : input.right)[(size_t) i] = bad;
            (ch == 0 ? cleanInput.left : cleanInput.right)[(size_t) i] = 0.0f;
        }
    }

    VerbSettings settings;
    settings.type = type;
    settings = wetOnly (settings);

    Rendered r;
    r.badAt = badAt;

    for (auto* target : {&r.withBad, &r.clean})
    {
        VerbEngine engine;
        engine.setSettings (settings);
        engine.prepare (rate, 2);
        *target = render (engine, settings, target == &r.withBad ? input : cleanInput, blockSize);
    }

    return r;
}

bool finiteFrom (const Stereo& s, size_t from)
{
    for (size_t i = from; i < s.left.size(); ++i)
        if (!std::isfinite (s.left[i]) || !std::isfinite (s.right[i]))
            return false;

    return true;
}

float largestDifference (const Stereo& a, const Stereo& b, size_t from)
{
    float largest = 0.0f;

    for (size_t i = from; i < a.left.size(); ++i)
        largest = std::max ({largest, std::fabs (a.left[i] - b.left[i]), std::fabs (a.right[i] - b.right[i])});

    return largest;
}
} // namespace

TEST (VerbEngineBadInput, AudibleMeansFiniteAndAboveTheSilenceLevel)
{
    const float justAbove = std::nextafter (InputGuard::silenceLevel, 1.0f);

    // clang-format off
    const struct { float value; bool audible; } cases[] = {
        { 0.0f,                          false }, { -0.0f,                          false },
        { InputGuard::silenceLevel,      false }, { -InputGuard::silenceLevel,      false },
        { justAbove,                     true  }, { -justAbove,                     true  },
        { 0.5f,                          true  }, { -1.0e30f,                       true  },
        { FLT_MAX,                       true  }, { FLT_MIN,                        false },
        { infValue,                      false }, { -infValue,                      false },
        { nanValue,                      false }, { -nanValue,                      false },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        EXPECT_EQ (InputGuard::isAudible (c.value), c.audible) << c.value;
        EXPECT_TRUE (std::isfinite (InputGuard::safeSample (c.value))) << c.value;
        EXPECT_LE (std::fabs (InputGuard::safeSample (c.value)), InputGuard::ceiling) << c.value;
    }

    // The first and last audible sample of a pair of channels, wherever it lies in the chunks.
    for (int at : {0, 1, 63, 64, 65, 300, 511})
    {
        std::vector<float> left (512, 0.0f), right (512, nanValue);
        right[(size_t) at] = 0.01f;
        EXPECT_EQ (InputGuard::firstAudible (left.data(), right.data(), 512), at);
        EXPECT_EQ (InputGuard::lastAudible (left.data(), right.data(), 512), at);
    }

    std::vector<float> silent (100, 1.0e-8f);
    EXPECT_EQ (InputGuard::firstAudible (silent.data(), silent.data(), 100), 100);
    EXPECT_EQ (InputGuard::lastAudible (silent.data(), silent.data(), 100), -1);
}

TEST (VerbEngineBadInput, OneBadSampleNeverLatchesTheReverb)
{
    for (double rate : {44100.0, 96000.0})
    {
        for (int type = 0; type < 3; ++type)
        {
            for (int channel = 0; channel < 2; ++channel)
            {
                for (const auto& bad : badSamples)
                {
                    const auto r = renderWithBad (type, rate, bad.value, channel, 1);
                    const auto where = ::testing::Message() << bad.name << " on channel " << channel << ", type " << type << ", " << rate << " Hz";
                    const auto after = (size_t) r.badAt + 1;
                    ASSERT_TRUE (finiteFrom (r.withBad, after)) << where;

                    const auto nextBlock = ((size_t) r.badAt / blockSize + 1) * blockSize;
                    const float cleanPeak = std::max (peak (r.clean.left, nextBlock, r.clean.left.size()), peak (r.clean.right, nextBlock, r.clean.right.size()));

                    if (!bad.clamped)
                    {
                        // Heard as silence: from the next block on the wet output is the clean one.
                        EXPECT_LE (largestDifference (r.withBad, r.clean, nextBlock), 1.0e-4f * cleanPeak) << where;
                        continue;
                    }

                    // Heard at the ceiling: a loud click that stays below +40 dBFS and rings out
                    // as the tail does (the engine is linear, so the difference is the click's
                    // own reverb: it falls by 60 dB per DECAY time, 1.8 s here).
                    Stereo difference = r.withBad;

                    for (size_t i = 0; i < difference.left.size(); ++i)
                    {
                        difference.left[i] -= r.clean.left[i];
                        difference.right[i] -= r.clean.right[i];
                    }

                    EXPECT_LT (peak (r.withBad.left, after, r.withBad.left.size()), 100.0f) << where;
                    EXPECT_LT (peak (r.withBad.right, after, r.withBad.right.size()), 100.0f) << where;
                    const auto early = rms (difference.left, after, after + (size_t) (0.2 * rate));
                    const auto late = rms (difference.left, after + (size_t) (1.0 * rate), after + (size_t) (1.2 * rate));
                    EXPECT_GT (20.0 * std::log10 (early / late), 25.0) << where; // 1 s at 60 dB per 1.8 s: about 33 dB
                }
            }
        }
    }
}

TEST (VerbEngineBadInput, AWholeBlockOfNaNIsHeardAsSilence)
{
    for (double rate : {44100.0, 96000.0})
    {
        for (int type = 0; type < 3; ++type)
        {
            const auto r = renderWithBad (type, rate, nanValue, 2, blockSize);
            ASSERT_TRUE (finiteFrom (r.withBad, (size_t) r.badAt + blockSize)) << type << ", " << rate << " Hz";
            const auto nextBlock = ((size_t) (r.badAt + blockSize) / blockSize + 1) * blockSize;
            EXPECT_EQ (largestDifference (r.withBad, r.clean, nextBlock), 0.0f) << type << ", " << rate << " Hz";
        }
    }
}

TEST (VerbEngineBadInput, TheDryPathPassesTheHostsSamplesAtTheDryLevel)
{
    // MIX 0 at rest: the block is left exactly as the host gave it, bad samples included.
    VerbSettings settings;
    settings.mix = 0.0f;
    VerbEngine engine;
    engine.setSettings (settings);
    engine.prepare (48000.0, 2);

    auto input = noise (2048, 0.3f, 2);
    input.left[700] = nanValue;
    input.right[900] = 1.0e30f;
    const auto out = render (engine, settings, input, blockSize);

    EXPECT_TRUE (std::isnan (out.left[700]));
    EXPECT_EQ (out.right[900], 1.0e30f);

    for (size_t i = 0; i < input.left.size(); ++i)
    {
        if (i != 700)
        {
            ASSERT_EQ (out.left[i], input.left[i]) << i;
        }
    }
}

TEST (VerbEngineBadInput, TheFrameStatisticsReadABadFrameSanelyAndRecover)
{
    // A NaN frame reads as silence, an infinite one too, a huge one at the ceiling; the
    // frames after it read the real level again.
    for (const auto& bad : badSamples)
    {
        VerbSettings settings;
        VerbEngine engine;
        engine.setSettings (settings);
        engine.prepare (48000.0, 2);

        auto input = noise (48000, 0.1f, 4);
        input.left[10000] = bad.value;
        render (engine, settings, input, blockSize);

        const auto& history = engine.getOverlapHistory();
        const int published = history.framesPublished.load();
        const int badFrame = 10000 / 960;

        for (int frame = 0; frame < published; ++frame)
        {
            const float dry = history.dryDb[(size_t) OverlapHistory::indexOf (frame)].load();
            const float wet = history.wetDb[(size_t) OverlapHistory::indexOf (frame)].load();
            ASSERT_TRUE (std::isfinite (dry) && std::isfinite (wet)) << bad.name << ", frame " << frame;

            if (frame == badFrame && bad.clamped)
            {
                EXPECT_GT (dry, 0.0f) << bad.name; // one sample at +36 dBFS in a 20 ms frame
            }
            else if (frame > 2)
            {
                EXPECT_NEAR (dry, -24.8f, 1.0f) << bad.name << ", frame " << frame; // uniform noise of peak 0.1
            }
        }
    }
}

TEST (VerbEngineBadInput, ANetworkGoneNonFiniteIsClearedAndCarriesOnFromSilence)
{
    // Nothing from the input can get there, so the test poisons the late level directly: the
    // tone filter's state turns NaN in the first run, the safety net clears the network and
    // the run's wet part, and the reverb goes on with the next input as from silence.
    VerbSettings settings = wetOnly (VerbSettings{});
    VerbEngine engine, fresh;

    for (auto* e : {&engine, &fresh})
    {
        e->setSettings (settings);
        e->prepare (48000.0, 2);
    }

    auto loud = noise (blockSize, 0.5f, 9);
    render (engine, settings, loud, blockSize);
    engine.lateGain = nanValue;
    const auto poisoned = render (engine, settings, loud, blockSize);
    engine.lateGain = 1.0f;
    EXPECT_TRUE (allFinite (poisoned));
    EXPECT_GT (engine.getNetworkClears(), 0);

    // After the poisoned block the engine sounds like one that starts from silence (its
    // modulation phases apart, which a few seconds of the same input show only faintly).
    const auto after = noise (48000, 0.5f, 10);
    const auto out = render (engine, settings, after, blockSize);
    const auto reference = render (fresh, settings, after, blockSize);
    EXPECT_TRUE (allFinite (out));
    EXPECT_GT (rms (out.left, 0, out.left.size()), 0.3 * rms (reference.left, 0, reference.left.size()));
    EXPECT_LT (rms (out.left, 0, out.left.size()), 3.0 * rms (reference.left, 0, reference.left.size()));
}

TEST (VerbEngineBadInput, InputAtTheCeilingNeverTripsTheSafetyNet)
{
    // The longest decay without damping, the lowest low cut and the largest size, with input
    // held at the ceiling: DC, a square wave and full-scale noise. The network rings loudly
    // but stays far below the runaway level.
    for (int type = 0; type < 3; ++type)
    {
        for (int signal = 0; signal < 3; ++signal)
        {
            const VerbSettings settings{type, 1.0f, 30.0f, 0.0f, 10.0f, 0.0f, 0.0f, 0.0f, 1.0f};
            VerbEngine engine;
            engine.setSettings (settings);
            engine.prepare (48000.0, 2);

            const int numSamples = 48000 * 6;
            auto input = noise (numSamples, InputGuard::ceiling, 5);

            for (int i = 0; i < numSamples && signal < 2; ++i)
            {
                const float v = signal == 0 ? InputGuard::ceiling : ((i / 240) % 2 == 0 ? InputGuard::ceiling : -InputGuard::ceiling);
                input.left[(size_t) i] = v;
                input.right[(size_t) i] = signal == 0 ? v : -v;
            }

            const auto out = render (engine, settings, input, blockSize);
            EXPECT_TRUE (allFinite (out)) << type << ", signal " << signal;
            EXPECT_EQ (engine.getNetworkClears(), 0) << type << ", signal " << signal;
            EXPECT_LT (engine.getTailNetwork().stateMagnitude(), VerbEngine::runawayLevel / 100.0f) << type << ", signal " << signal;
        }
    }
}
