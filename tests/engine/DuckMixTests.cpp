#include "EngineTestSupport.h"
#include "engine/DryWetMix.h"
#include "engine/Ducker.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace EngineTestSupport;

TEST (DryWetMix, EqualPowerGains)
{
    struct Case
    {
        float mix, dry, wet;
    };

    const Case cases[] = {
        {0.0f, 1.0f, 0.0f},
        {0.5f, 0.70710677f, 0.70710677f},
        {1.0f, 0.0f, 1.0f},
        {0.25f, std::cos (0.25f * 1.5707963267948966f), std::sin (0.25f * 1.5707963267948966f)},
    };

    for (const auto& c : cases)
    {
        float dry = -1.0f, wet = -1.0f;
        DryWetMix::computeGains (c.mix, dry, wet);
        EXPECT_EQ (dry, c.dry) << c.mix;
        EXPECT_EQ (wet, c.wet) << c.mix;
        EXPECT_NEAR ((double) dry * dry + (double) wet * wet, 1.0, 1.0e-6) << c.mix;
    }
}

TEST (DryWetMix, MixOneRemovesTheDrySignalAfterAMove)
{
    // Moved from 0.3 to 1 with blocks shorter than the 30 ms ramp, the mix must still arrive
    // at 1 exactly: no trace of the dry signal in a wet-only mix. The wet path is silenced
    // here, so whatever comes out is dry.
    const auto input = noise (48000, 0.5f, 9);
    VerbSettings settings;
    settings.mix = 0.3f;

    VerbEngine engine;
    engine.earlyGain = 0.0f;
    engine.lateGain = 0.0f;
    engine.setSettings (settings);
    engine.prepare (48000.0, 2);
    const auto out = render (engine, settings, input, 256, [] (int block, VerbSettings& s)
                             {
        if (block == 20)
            s.mix = 1.0f; });

    EXPECT_GT (peak (out.left, 20 * 256, 21 * 256), 0.1f); // the ramp starts from the dry signal
    EXPECT_EQ (peak (out.left, 20 * 256 + 1440 + 256, out.left.size()), 0.0f);
    EXPECT_EQ (peak (out.right, 20 * 256 + 1440 + 256, out.right.size()), 0.0f);
}

TEST (Ducker, DepthFollowsTheInputLevelAndTheDuckAmount)
{
    struct Case
    {
        float inputDbfs;
        float duck;
        double expectedDepthDb;
    };

    const Case cases[] = {
        {-10.0f, 1.0f, 24.0},
        {-20.0f, 1.0f, 24.0},
        {-30.0f, 1.0f, 12.0},
        {-45.0f, 1.0f, 0.0},
        {-20.0f, 0.5f, 12.0},
        {-30.0f, 0.5f, 6.0},
        {-20.0f, 0.0f, 0.0},
    };

    for (const auto& c : cases)
    {
        // A square wave has a constant peak level, so the envelope settles on it exactly.
        const float amplitude = std::pow (10.0f, c.inputDbfs / 20.0f);
        Stereo input{std::vector<float> (72000), std::vector<float> (72000)};

        for (size_t n = 0; n < input.left.size(); ++n)
            input.left[n] = input.right[n] = (n / 50) % 2 == 0 ? amplitude : -amplitude;

        auto wetLevel = [&input] (float duck)
        {
            VerbSettings s;
            s.mix = 1.0f;
            s.duck = duck;
            VerbEngine engine;
            engine.setSettings (s);
            engine.prepare (48000.0, 2);
            const auto out = render (engine, s, input, 512);
            return rms (out.left, 60000, 72000);
        };

        const double depthDb = 20.0 * std::log10 (wetLevel (0.0f) / wetLevel (c.duck));
        EXPECT_NEAR (depthDb, c.expectedDepthDb, 0.05) << c.inputDbfs << " dBFS, duck " << c.duck;
    }
}

TEST (Ducker, TargetFollowsTheEnvelopeOnlyEverySixteenSamples)
{
    Ducker ducker;
    ducker.prepare (48000.0);
    ducker.reset();

    // Silence up to sample 16, then a loud transient at sample 17.
    for (uint64_t n = 0; n <= 16; ++n)
        ducker.process (0.0f, 0.0f, n, 1.0f);

    EXPECT_EQ (ducker.duckTarget, 1.0f);

    for (uint64_t n = 17; n < 32; ++n)
    {
        EXPECT_EQ (ducker.process (1.0f, -1.0f, n, 1.0f), 1.0f) << n;
        EXPECT_GT (ducker.envelope, 0.0f);
        EXPECT_EQ (ducker.duckTarget, 1.0f) << n;
    }

    EXPECT_LT (ducker.process (1.0f, 1.0f, 32, 1.0f), 1.0f);
    EXPECT_LT (ducker.duckTarget, 1.0f);
}

TEST (Ducker, FallsWithinAboutTenMillisecondsAndRecoversOverAboutOneHundredFifty)
{
    Ducker ducker;
    ducker.prepare (48000.0);
    ducker.reset();
    const float deepest = Ducker::targetFor (1.0f, 1.0f);
    EXPECT_NEAR (20.0 * std::log10 (deepest), -24.0, 1.0e-4);

    uint64_t n = 0;
    auto run = [&] (float level, int samples)
    {
        for (int i = 0; i < samples; ++i, ++n)
            ducker.process (level, level, n, 1.0f);
    };

    // Gain in dB falls 63 % of the way within roughly 5 ms envelope + 10 ms gain time.
    run (1.0f, 48 * 20);
    EXPECT_LT (ducker.duckGain, 0.5f);
    run (1.0f, 48 * 500);
    EXPECT_NEAR (ducker.duckGain, deepest, 1.0e-4f);

    // After the input stops, the envelope releases over 100 ms and the gain over 150 ms.
    run (0.0f, 48 * 50);
    EXPECT_LT (ducker.duckGain, 0.3f);
    run (0.0f, 48 * 2000);
    EXPECT_NEAR (ducker.duckGain, 1.0f, 1.0e-3f);
}
