/*
 * Exercises VerbEngine behaviours through the shared render helper and the engine's exposed tail
 * network state. The tests cover the 25 ms crossfade when the type changes, the mono output, the
 * timing and level of the first late arrival, when coefficient design runs, the glide of the
 * low-cut corner, line gain limits and exact values, and LFO phases across a type switch. Each
 * test calls setSettings before prepare and compares the output or coefficients against values it
 * computes itself.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace EngineTestSupport;

namespace
{
// Zero-filled stereo signal with numSamples per channel.
Stereo silence (int numSamples)
{
    return {std::vector<float> ((size_t) numSamples), std::vector<float> ((size_t) numSamples)};
}

// Appends b after a on each channel; used here to follow a noise burst with silence.
Stereo concat (const Stereo& a, const Stereo& b)
{
    Stereo s = a;
    s.left.insert (s.left.end(), b.left.begin(), b.left.end());
    s.right.insert (s.right.end(), b.right.begin(), b.right.end());
    return s;
}
} // namespace

TEST (VerbEngineTypeFade, OldTailFadesOutOver25msAndTheNewTypeStartsEmpty)
{
    // Noise, then 300 ms of silence so nothing is left in the pre-delay lines, then Room
    // switches to Hall while the old tail still rings.
    constexpr int blockSize = 48;
    // 800 ms at 48 samples per block is block 800, which starts at sample 38400.
    constexpr int switchBlock = 800 * 48 / blockSize; // 0.8 s
    // 0.5 s of noise then 1 s of silence, so the switch at 0.8 s falls 300 ms into the silence.
    const auto input = concat (noise (24000, 0.5f), silence (48000));
    auto settings = wetOnly (VerbSettings{});
    settings.type = 0;

    // The steady engine never changes type, and its output is the tail the switching engine must
    // reproduce under the fade ramp.
    VerbEngine switching, steady;

    for (auto* e : {&switching, &steady})
    {
        e->setSettings (settings);
        e->prepare (48000.0, 2);
    }

    const auto reference = render (steady, settings, input, blockSize);
    std::vector<int> typeAfterBlock;
    const auto out = render (switching, settings, input, blockSize, [&] (int block, VerbSettings& s)
                             {
        // The callback runs before its block is processed, so entry k holds the type left by block
        // k-1. Entry switchBlock+24 is therefore the type after 24 blocks (1152 samples) of
        // fading, and entry switchBlock+26 the type after 26 blocks (1248 samples).
        typeAfterBlock.push_back (switching.getCurrentType());
        if (block == switchBlock)
            s.type = 1; });

    // The switch happens 25 ms (1200 samples, 25 blocks) after the request.
    const size_t start = (size_t) switchBlock * blockSize;
    EXPECT_EQ (typeAfterBlock[(size_t) switchBlock + 24], 0);
    EXPECT_EQ (typeAfterBlock[(size_t) switchBlock + 26], 1);

    // Fading out: exactly the untouched tail times a linear ramp from 1 to 0.
    for (size_t n = start; n < start + 1195; ++n)
    {
        // The first faded sample already gets 1 - 1/1200. For example, n = start + 599 gives gain
        // 0.5.
        const float gain = 1.0f - (float) (n - start + 1) / 1200.0f;
        // The tolerance is relative to the reference, plus 1e-9 so that exactly zero reference
        // samples still pass.
        ASSERT_NEAR (out.left[n], reference.left[n] * gain, 1.0e-4f * std::abs (reference.left[n]) + 1.0e-9f) << n - start;
    }

    // Shows that the reference is still audible just after the fade, so the zero checks below test
    // the fade and not a tail that had already died away.
    EXPECT_GT (rms (reference.left, start + 1200, start + 2400), 1.0e-3) << "the old tail should still ring";

    // From the silent point on, the new type's lines are empty and nothing comes in.
    EXPECT_EQ (peak (out.left, start + 1201, out.left.size()), 0.0f);
    EXPECT_EQ (peak (out.right, start + 1201, out.right.size()), 0.0f);
}

TEST (VerbEngineTypeFade, NewTypeFadesInWithoutAClickAndTheDryPartIsUntouched)
{
    constexpr int blockSize = 64;
    const auto input = noise (48000 * 2, 0.3f, 5);
    VerbSettings settings;
    settings.type = 0;
    settings.mix = 0.5f;

    // Both engines share this callback, so each sees the type change at sample 375 × 64 = 24000.
    auto switchAt = [] (int block, VerbSettings& s)
    {
        if (block == 375) // 0.5 s
            s.type = 1;
    };

    // Wet path silenced: the output is the dry signal at the mix law's gain throughout.
    VerbEngine dryOnly;
    // With both wet gains at zero, whatever comes out is the dry path.
    dryOnly.earlyGain = 0.0f;
    dryOnly.lateGain = 0.0f;
    dryOnly.setSettings (settings);
    dryOnly.prepare (48000.0, 2);
    const auto dry = render (dryOnly, settings, input, blockSize, switchAt);

    // At mix 0.5 the equal-power dry gain is cos(π/4) = 0.70710677f. Exact equality across the
    // switch shows that the type change never touches the dry part.
    for (size_t n = 0; n < input.left.size(); ++n)
        ASSERT_EQ (dry.left[n], input.left[n] * 0.70710677f) << n;

    // Wet only: right after the silent point the new tail is near silence and grows.
    VerbEngine engine;
    const auto wet = wetOnly (settings);
    engine.setSettings (wet);
    engine.prepare (48000.0, 2);
    const auto out = render (engine, wet, input, blockSize, switchAt);
    // The fade starts at 24000 and lasts 1200 samples, so the new type begins at sample 25200.
    const size_t silentPoint = 375 * blockSize + 1200;
    // Reference level over 1.5 to 2 s, long after the new tail has built up.
    const double steadyRms = rms (out.left, 48000 + 24000, 48000 * 2);
    // The first 1 ms after the silent point stays under 5 % of the steady level, which would not
    // hold with a click.
    EXPECT_LT (peak (out.left, silentPoint, silentPoint + 48), 0.05 * steadyRms);
    // The first 12.5 ms is quieter than the next 12.5 ms, so the new tail is growing.
    EXPECT_LT (rms (out.left, silentPoint, silentPoint + 600), rms (out.left, silentPoint + 600, silentPoint + 1200));
    EXPECT_GT (steadyRms, 1.0e-3);
}

TEST (VerbEngineOutput, MonoOutputIsTheMeanOfTheWetPair)
{
    const auto mono = noise (24000, 0.5f, 11);
    // Both channels carry the same signal, so the dry part of each stereo output is identical and
    // can be subtracted.
    const Stereo both{mono.left, mono.left};

    for (float mixValue : {1.0f, 0.4f})
    {
        VerbSettings settings;
        settings.mix = mixValue;

        VerbEngine stereoEngine;
        stereoEngine.setSettings (settings);
        stereoEngine.prepare (48000.0, 2);
        const auto stereoOut = render (stereoEngine, settings, both, 480);

        VerbEngine monoEngine;
        monoEngine.setSettings (settings);
        monoEngine.prepare (48000.0, 1);
        juce::AudioBuffer<float> block (1, 480);
        // Equal-power dry gain cos(mix·π/2); for example, mix 0.4 gives about 0.809.
        const float dryGain = std::cos (mixValue * 1.5707963267948966f);

        for (size_t start = 0; start < mono.left.size(); start += 480)
        {
            std::copy_n (mono.left.begin() + (long) start, 480, block.getWritePointer (0));
            // Settings are applied before every block, as render does for the stereo engine.
            monoEngine.setSettings (settings);
            monoEngine.process (block);

            for (size_t i = 0; i < 480; ++i)
            {
                const size_t n = start + i;
                const float dryPart = mono.left[n] * dryGain;
                // The expected mono sample removes the dry part from each stereo channel, averages
                // the two wet parts, then adds the dry part back once.
                const float expected = 0.5f * ((stereoOut.left[n] - dryPart) + (stereoOut.right[n] - dryPart)) + dryPart;
                ASSERT_NEAR (block.getSample (0, (int) i), expected, 1.0e-6f) << "mix " << mixValue << ", sample " << n;
            }
        }

        // Guards against the two paths agreeing only because both are silent.
        EXPECT_GT (rms (stereoOut.left, 12000, 24000), 1.0e-3);
    }
}

TEST (VerbEngineOutput, LateOutputStartsAfterTheShortestLineAndUnfiltered)
{
    // Room at size 0: the shortest line is 0.55 x 13.3 = 7.315 ms (plus up to 0.2 ms of
    // modulation). The first pass of each line is heard before the loop gain and shelves,
    // so its level does not depend on DECAY or LOW DAMP.
    auto firstArrival = [] (float decay, float lowDamp, size_t& onset)
    {
        VerbSettings s;
        s.type = 0;
        s.size = 0.0f;
        s.predelay = 0.0f;
        s.lowcut = 10.0f;
        s.highdamp = 0.0f;
        s.decay = decay;
        s.lowdamp = lowDamp;
        s = wetOnly (s);

        VerbEngine engine;
        engine.earlyGain = 0.0f;
        engine.setSettings (s);
        engine.prepare (48000.0, 2);
        const auto out = render (engine, s, impulse (1200), 1200);
        onset = 0;

        // The onset is the first left sample whose magnitude reaches 1e-7.
        while (onset < out.left.size() && std::abs (out.left[onset]) < 1.0e-7f)
            ++onset;

        // Up to 1.3 ms after the onset no sound has been round a loop yet.
        return rms (out.left, onset, onset + 60) / (double) engine.getWetOutputGain();
    };

    size_t onsetShort = 0, onsetLong = 0, onsetDamped = 0;
    const double levelShort = firstArrival (0.2f, 0.0f, onsetShort);
    const double levelLong = firstArrival (20.0f, 0.0f, onsetLong);
    const double levelDamped = firstArrival (20.0f, 1.0f, onsetDamped);

    // 7.315 − 0.2 ms is 341.5 samples, which gives a bound of 338.5 with 3 samples of slack. The
    // upper bound is 7.515 ms × 48 + 1 ≈ 361.7.
    EXPECT_GE ((double) onsetShort, (7.315 - 0.2) * 48.0 - 3.0);
    EXPECT_LE ((double) onsetShort, (7.315 + 0.2) * 48.0 + 1.0);
    // A decay of 0.2 vs 20 s and a low damp of 0 vs 1 must not move the onset by a single sample.
    EXPECT_EQ (onsetShort, onsetLong);
    EXPECT_EQ (onsetShort, onsetDamped);
    EXPECT_NEAR (levelShort, levelLong, 1.0e-4 * levelLong);
    EXPECT_NEAR (levelDamped, levelLong, 1.0e-4 * levelLong);
}

TEST (VerbEngineDesign, RunsOnlyWhileAnInputGlidesAndThenLeavesTheCoefficientsAlone)
{
    VerbEngine engine;
    VerbSettings settings;
    engine.setSettings (settings);
    engine.prepare (48000.0, 2);
    const auto input = noise (512, 0.1f);
    juce::AudioBuffer<float> block (2, 512);

    auto runBlock = [&]
    {
        std::copy (input.left.begin(), input.left.end(), block.getWritePointer (0));
        std::copy (input.right.begin(), input.right.end(), block.getWritePointer (1));
        engine.setSettings (settings);
        engine.process (block);
    };

    runBlock();
    // The count after the first block is the baseline, so no assumption is made about how many
    // designs prepare or the first block ran.
    const int afterFirst = engine.getDesignCount();
    // A copy, compared later by value.
    const auto coefficients = engine.getTailNetwork().coeffCurrent;

    for (int i = 0; i < 20; ++i)
        runBlock();

    EXPECT_EQ (engine.getDesignCount(), afterFirst) << "an unchanged block designs nothing";
    EXPECT_TRUE (coefficients == engine.getTailNetwork().coeffCurrent);

    settings.decay = 3.6f;
    int blocksDesigning = 0;

    // The 42 follows from ln 2 · exp(−512k/2400) < 1e-4. That needs k > ln(6931)/0.2133 ≈ 41.5, so
    // 42 blocks.
    for (int i = 0; i < 100; ++i)
    {
        const int before = engine.getDesignCount();
        runBlock();
        // Adds the designs done during this block, so a block that designed twice would count
        // twice.
        blocksDesigning += engine.getDesignCount() - before;
    }

    // ln 2 shrinks by exp (-512 / 2400) per block until within 1e-4: 42 blocks.
    EXPECT_NEAR (blocksDesigning, 42, 1);

    const auto settled = engine.getTailNetwork().coeffCurrent;
    runBlock();
    // After the snap, current equals target and a further block leaves both unchanged.
    EXPECT_TRUE (settled == engine.getTailNetwork().coeffCurrent);
    EXPECT_TRUE (settled == engine.getTailNetwork().coeffTarget);
}

TEST (VerbEngineDesign, LowCutGlidesInTheLogDomainAndSnapsWithinATenthOfAPercent)
{
    VerbEngine engine;
    VerbSettings settings;
    settings.lowcut = 100.0f;
    engine.setSettings (settings);
    engine.prepare (48000.0, 2);
    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    engine.setSettings (settings);
    engine.process (block);
    EXPECT_EQ (engine.getCurrentLowCut(), 100.0f);

    settings.lowcut = 1000.0f;
    // Each block multiplies the log distance by about 0.808.
    const double shrink = std::exp (-512.0 / 2400.0); // 50 ms time constant
    // ln(1000/100): the corner glides in log frequency, not in Hz.
    double distance = std::log (10.0);
    int snapBlock = -1;

    for (int b = 1; b <= 60 && snapBlock < 0; ++b)
    {
        engine.setSettings (settings);
        engine.process (block);
        const float corner = engine.getCurrentLowCut();
        distance *= shrink;

        if (corner == 1000.0f)
        {
            snapBlock = b;
            // The snap is allowed once the remaining gap is below 1 Hz, that is 0.1 % of 1000.
            EXPECT_LT (1000.0 * (1.0 - std::exp (-distance)), 1.0) << "within 0.1 % now";
            // One block earlier (distance / shrink) the gap was still at least 1 Hz.
            EXPECT_GE (1000.0 * (1.0 - std::exp (-distance / shrink)), 1.0) << "snapped a block early";
        }
        else
        {
            // Until it snaps, the corner sits exactly at 1000·e^(−distance).
            ASSERT_NEAR (std::log (1000.0 / corner), distance, 1.0e-5) << "block " << b;
        }
    }

    // 2.3026·0.808^k must fall below about 0.0010005, which needs k > ln(2301)/0.2133 ≈ 36.3, so
    // block 37.
    EXPECT_EQ (snapBlock, 37); // the first block within 0.1 % of 1000 Hz
}

TEST (VerbEngineDesign, LineGainsStayBelowTheLimitAtTheLongestDecays)
{
    for (int type = 0; type < 3; ++type)
    {
        for (float size : {0.0f, 1.0f})
        {
            for (float damp : {0.0f, 1.0f})
            {
                VerbEngine engine;
                VerbSettings s{type, size, 30.0f, 0.0f, 10.0f, damp, damp, 0.0f, 1.0f};
                engine.setSettings (s);
                engine.prepare (8000.0, 2);

                for (float g : engine.getTailNetwork().coeffCurrent[TailNetwork::lineGain])
                {
                    EXPECT_LE (g, 0.9995f);
                    EXPECT_GT (g, 0.95f); // 60 dB over 30 s: a loop of at most 110 ms loses 0.22 dB
                }
            }
        }
    }
}

TEST (VerbEngineTypeFade, LfoPhasesRunOnThroughATypeChange)
{
    // One-sample blocks: the phase of every line advances by its own type's increment each
    // sample, and the switch neither restarts nor jumps it.
    VerbSettings settings;
    settings.type = 0;
    VerbEngine engine;
    engine.setSettings (settings);
    engine.prepare (48000.0, 2);
    // Copied before any switch, since tail.lfoIncrement changes to the new type's values.
    const auto roomIncrement = engine.getTailNetwork().lfoIncrement;
    juce::AudioBuffer<float> block (2, 1);
    block.clear();

    settings.type = 1;
    auto previous = engine.getTailNetwork().lfoPhase;
    bool switched = false;

    for (int n = 0; n < 1400; ++n)
    {
        engine.setSettings (settings);
        engine.process (block);
        const auto& tail = engine.getTailNetwork();
        switched = switched || engine.getCurrentType() == 1;
        // Until getCurrentType reports 1, each step must use Room's increments; from then on,
        // Hall's. The 1400 samples cover the whole 1200-sample fade.
        const auto& increment = switched ? tail.lfoIncrement : roomIncrement;

        for (size_t i = 0; i < 8; ++i)
        {
            const float expected = previous[i] + increment[i];
            // Each phase wraps once at 1, so a step that skips or resets would fail here.
            ASSERT_NEAR (tail.lfoPhase[i], expected >= 1.0f ? expected - 1.0f : expected, 1.0e-6f) << "line " << i << ", sample " << n;
        }

        previous = tail.lfoPhase;
    }

    EXPECT_TRUE (switched);
    // The increments must differ, or the test could not tell which type's increments were used.
    EXPECT_NE (engine.getTailNetwork().lfoIncrement[7], roomIncrement[7]);
}

TEST (VerbEngineDesign, WithoutExtraDampingEveryLineGainGivesTheDecayExactly)
{
    // LOW DAMP 0 and the HIGH DAMP at which the high band rings as long as 1 kHz: the
    // shelves pass everything and each loop loses exactly 60 dB per DECAY.
    for (int type = 0; type < 3; ++type)
    {
        const double scale = VerbTypeParams::forType (type).highRatioScale;
        // Example: a highRatioScale of 1 gives a HIGH DAMP of 0.5; a scale below 1 gives less.
        const auto highDamp = (float) ((1.0 - std::log2 (1.0 / scale) / 1.2) / 2.0);

        for (float size : {0.0f, 0.5f, 1.0f})
        {
            for (float decay : {0.5f, 1.8f, 6.0f})
            {
                VerbSettings s{type, size, decay, 20.0f, 150.0f, 0.0f, highDamp, 0.0f, 0.25f};
                VerbEngine engine;
                engine.setSettings (s);
                engine.prepare (44100.0, 2);
                const auto& tail = engine.getTailNetwork();
                const auto& p = VerbTypeParams::forType (type);
                // The loop scale interpolates linearly between the type's minimum and maximum for
                // size 0 to 1.
                const double sizeScale = (double) p.sizeScaleMin + ((double) p.sizeScaleMax - (double) p.sizeScaleMin) * size;

                for (int i = 0; i < 8; ++i)
                {
                    const double loop = tail.loopLengthSamples (i, sizeScale);
                    // A loop of this length must lose 60 dB per DECAY seconds. For example, 441
                    // samples at decay 1 s gives 10^−0.03 ≈ 0.933.
                    const double expected = std::pow (10.0, -3.0 * loop / ((double) decay * 44100.0));
                    EXPECT_NEAR (tail.coeffCurrent[TailNetwork::lineGain][(size_t) i], expected, 2.0e-6 * expected) << type << " " << size << " " << decay << " line " << i;
                    EXPECT_NEAR (tail.coeffCurrent[TailNetwork::lowB0][(size_t) i], 1.0f, 1.0e-5f);
                    EXPECT_NEAR (tail.coeffCurrent[TailNetwork::highB0][(size_t) i], 1.0f, 1.0e-5f);
                }
            }
        }
    }
}
