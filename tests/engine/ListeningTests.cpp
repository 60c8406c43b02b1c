// Renders the engine the way a listener would hear it and checks what a listener would
// notice: clicks on type switches, zipper noise while knobs move, tails that run away.
// Every render is also written as a WAV file under the test build folder.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace EngineTestSupport;

namespace
{
constexpr double rate = 48000.0;

// Clicks, a decaying 440 Hz tone and noise bursts, repeating every two seconds.
Stereo testPhrase (double seconds)
{
    const auto bursts = noise ((int) (seconds * rate), 0.4f, 21);
    Stereo s{std::vector<float> (bursts.left.size()), std::vector<float> (bursts.left.size())};

    for (size_t n = 0; n < s.left.size(); ++n)
    {
        const double t = std::fmod ((double) n / rate, 2.0);
        float x = 0.0f;

        if (n % 24000 == 0 && t < 0.6)
            x += 0.8f; // a click every half second in the first part
        if (t >= 0.6 && t < 1.4)
            x += 0.5f * (float) (std::exp (-3.0 * (t - 0.6)) * std::sin (2.0 * M_PI * 440.0 * t));

        const bool burst = t >= 1.5 && t < 1.7;
        s.left[n] = x + (burst ? bursts.left[n] : 0.0f);
        s.right[n] = x + (burst ? bursts.right[n] : 0.0f);
    }

    return s;
}

// The largest step between neighbouring samples: a click shows up as a jump.
float largestStep (const std::vector<float>& x, size_t begin, size_t end)
{
    float step = 0.0f;

    for (size_t n = std::max<size_t> (begin, 1); n < end; ++n)
        step = std::max (step, std::abs (x[n] - x[n - 1]));

    return step;
}

// Energy of the second difference relative to the signal: roughness, which zipper
// noise raises far above what a smooth tone gives.
double roughness (const std::vector<float>& x, size_t begin, size_t end)
{
    double rough = 0.0, total = 0.0;

    for (size_t n = begin + 2; n < end; ++n)
    {
        const double d2 = (double) x[n] - 2.0 * x[n - 1] + x[n - 2];
        rough += d2 * d2;
        total += (double) x[n] * x[n];
    }

    return total > 0.0 ? rough / total : 0.0;
}

const char* typeName (int type) { return type == 0 ? "room" : (type == 1 ? "hall" : "plate"); }
} // namespace

TEST (Listening, ImpulsesAndBurstsOfEachTypeDecayCleanly)
{
    for (int type = 0; type < 3; ++type)
    {
        VerbSettings s;
        s.type = type;
        const auto impulseOut = impulseResponse (s, rate, 3.0);
        writeWav (std::string ("impulse_") + typeName (type) + ".wav", impulseOut, rate);

        VerbEngine engine;
        const auto wet = wetOnly (s);
        engine.setSettings (wet);
        engine.prepare (rate, 2);
        const auto phrase = render (engine, wet, testPhrase (6.0), 512);
        writeWav (std::string ("phrase_") + typeName (type) + ".wav", phrase, rate);

        ASSERT_TRUE (allFinite (impulseOut) && allFinite (phrase)) << typeName (type);
        EXPECT_LT (peak (phrase.left, 0, phrase.left.size()), 2.0f) << typeName (type);

        // 1.8 s of decay: 33 dB per second at 1 kHz, and a little faster broadband with the
        // default damping. The two windows are 1.9 s apart.
        const double early = rms (impulseOut.left, 4800, 28800);
        const double late = rms (impulseOut.left, 96000, 120000);
        EXPECT_NEAR (20.0 * std::log10 (early / late), 60.0 / 1.8 * 1.9 + 3.0, 5.0) << typeName (type);
    }
}

TEST (Listening, TypeSwitchesDoNotClick)
{
    // The phrase plays while the type changes every 0.7 s; the steps between samples must
    // stay within what the steady types produce on their own.
    const auto phrase = testPhrase (6.0);
    float steadyStep = 0.0f;

    for (int type = 0; type < 3; ++type)
    {
        VerbSettings s;
        s.type = type;
        s.highdamp = 0.8f;
        s = wetOnly (s);
        VerbEngine engine;
        engine.setSettings (s);
        engine.prepare (rate, 2);
        const auto out = render (engine, s, phrase, 256);
        steadyStep = std::max (steadyStep, largestStep (out.left, 0, out.left.size()));
    }

    VerbSettings s;
    s.highdamp = 0.8f;
    s = wetOnly (s);
    VerbEngine engine;
    engine.setSettings (s);
    engine.prepare (rate, 2);
    // A new type every 0.7 s.
    const auto out = render (engine, s, phrase, 256, [] (int block, VerbSettings& settings)
                             { settings.type = (block * 256 / 33600) % 3; });
    writeWav ("phrase_type_switches.wav", out, rate);

    EXPECT_LE (largestStep (out.left, 0, out.left.size()), 1.1f * steadyStep);
    EXPECT_LE (largestStep (out.right, 0, out.right.size()), 1.1f * steadyStep);
}

TEST (Listening, MovingDecaySizeAndPreDelayDoesNotZipper)
{
    // A steady 440 Hz tone: the reverb of it is a smooth tone too, as long as every
    // change reaches the audio through per-sample steps.
    Stereo tone{std::vector<float> (48000 * 4), std::vector<float> (48000 * 4)};

    for (size_t n = 0; n < tone.left.size(); ++n)
        tone.left[n] = tone.right[n] = 0.3f * (float) std::sin (2.0 * M_PI * 440.0 * (double) n / rate);

    auto renderWith = [&tone] (bool moving)
    {
        VerbSettings s;
        s.highdamp = 0.6f;
        s = wetOnly (s);
        VerbEngine engine;
        engine.setSettings (s);
        engine.prepare (rate, 2);
        return render (engine, s, tone, 480, [moving] (int block, VerbSettings& settings)
                       {
            if (! moving || block < 100)
                return;
            const double t = (double) block * 0.01;
            settings.decay = (float) (1.0 + 4.0 * (0.5 + 0.5 * std::sin (2.0 * M_PI * 0.7 * t)));
            settings.size = (float) (0.5 + 0.5 * std::sin (2.0 * M_PI * 0.5 * t));
            settings.predelay = (float) (60.0 + 50.0 * std::sin (2.0 * M_PI * 0.3 * t)); });
    };

    const auto steady = renderWith (false);
    const auto moving = renderWith (true);
    writeWav ("tone_moving_knobs.wav", moving, rate);

    const double steadyRoughness = roughness (steady.left, 96000, 192000);
    const double movingRoughness = roughness (moving.left, 96000, 192000);
    EXPECT_LT (movingRoughness, 1.5 * steadyRoughness) << steadyRoughness << " vs " << movingRoughness;
    EXPECT_GT (rms (moving.left, 96000, 192000), 0.01);
}

TEST (Listening, LongDecaysNeverRunAwayAtAnyDamping)
{
    for (int type = 0; type < 3; ++type)
    {
        for (float damp : {0.0f, 1.0f})
        {
            VerbSettings s{type, 1.0f, 30.0f, 0.0f, 10.0f, damp, damp, 0.0f, 1.0f};
            VerbEngine engine;
            engine.setSettings (s);
            engine.prepare (rate, 2);

            auto input = noise (48000 * 8, 0.5f, 13);
            std::fill (input.left.begin() + 24000, input.left.end(), 0.0f);
            std::fill (input.right.begin() + 24000, input.right.end(), 0.0f);
            const auto out = render (engine, s, input, 512);

            if (type == 1)
                writeWav (std::string ("long_decay_damp_") + (damp > 0.0f ? "1" : "0") + ".wav", out, rate);

            // Second by second after the burst the level only falls, at least 0.5 dB a second
            // and roughly 2 dB a second at 1 kHz for a 30 s decay.
            double previous = rms (out.left, 48000, 96000);

            for (int second = 2; second < 8; ++second)
            {
                const double level = rms (out.left, (size_t) second * 48000, (size_t) (second + 1) * 48000);
                EXPECT_LT (level, previous * std::pow (10.0, -0.5 / 20.0)) << typeName (type) << ", damp " << damp << ", second " << second;
                previous = level;
            }
        }
    }
}
