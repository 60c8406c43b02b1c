// The engine's shortcuts must sound exactly like the plain per-sample path they replace:
// every case here compares bits, not levels.
#include "EngineTestSupport.h"
#include "engine/DspKernels.h"
#include "engine/Ducker.h"
#include "engine/EarlyReflections.h"
#include "engine/FrameStats.h"
#include "engine/Hadamard8.h"
#include "engine/InputDiffuser.h"
#include "engine/LowCutFilter.h"
#include "engine/PowerOfTwo.h"
#include "engine/PreDelay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace EngineTestSupport;

namespace
{
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

// Two pairs of pre-delay lines at 48 kHz, one read run by run and one sample by sample, and
// the early reflections that read them.
struct TapLines
{
    PreDelay ahead, plain;
    DelayMemory memory;
    EarlyReflections early;

    TapLines()
    {
        memory.layOut ([this]
                       {
                           ahead.prepare (48000.0, memory);
                           plain.prepare (48000.0, memory); });
        early.prepare (48000.0);
    }
};

} // namespace

TEST (FastPath, HadamardMatchesTheScalarButterflyToTheBit)
{
    const auto inputs = noise (8 * 200, 3.0f, 7);

    for (size_t start = 0; start < inputs.left.size(); start += 8)
    {
        std::array<float, 8> fast, plain;
        std::copy_n (inputs.left.begin() + (long) start, 8, fast.begin());
        fast[start % 8] = start % 3 == 0 ? -0.0f : 1.0e-30f; // signed zeros and tiny values too
        plain = fast;
        Hadamard8::inPlace (fast);
        Hadamard8::inPlaceScalar (plain);

        for (size_t i = 0; i < 8; ++i)
            ASSERT_TRUE (sameBits (fast[i], plain[i])) << start << " " << i << ": " << fast[i] << " vs " << plain[i];
    }
}

TEST (FastPath, EarlyTapsReadAheadMatchTheSampleBySampleReads)
{
    struct Case
    {
        float size;
        float preDelaySamples;
        int runLength;
    };

    // clang-format off
    const Case cases[] = {
        { 0.0f, 0.0f,     1  },
        { 0.5f, 960.25f,  64 },
        { 1.0f, 11999.9f, 37 },
        { 0.3f, 17.5f,    64 },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        TapLines lines;
        PreDelay& aheadLines = lines.ahead;
        PreDelay& plainLines = lines.plain;
        const EarlyReflections& early = lines.early;
        EarlyReflections::Positions positions;
        early.locate (c.preDelaySamples, c.size, positions);

        // Long enough that the reads cross the end of the lines several times.
        const int total = 3 * (int) aheadLines.getLength() + 11;
        const auto input = noise (total, 1.0f, 3);
        std::vector<float> aheadL (64), aheadR (64);

        for (int start = 0; start < total; start += c.runLength)
        {
            const int count = std::min (c.runLength, total - start);

            for (int n = 0; n < count; ++n)
                aheadLines.writeAhead ((uint32_t) n, input.left[(size_t) (start + n)], input.right[(size_t) (start + n)]);

            early.processRun (aheadLines, positions, count, aheadL.data(), aheadR.data());

            for (int n = 0; n < count; ++n)
            {
                plainLines.write (input.left[(size_t) (start + n)], input.right[(size_t) (start + n)]);
                float plainL = 0.0f, plainR = 0.0f;
                early.process (plainLines, positions, plainL, plainR);
                plainLines.advance();
                aheadLines.advance();

                ASSERT_TRUE (sameBits (aheadL[(size_t) n], plainL) && sameBits (aheadR[(size_t) n], plainR))
                    << "size " << c.size << " pre-delay " << c.preDelaySamples << " sample " << start + n;
            }
        }
    }
}

TEST (FastPath, GlidingEarlyTapsMatchTheSampleBySampleReads)
{
    // Pre-delay and size move every sample (faster than any ramp does, and across whole
    // samples), in runs of odd lengths that cross the ends of the lines.
    for (int runLength : {1, 3, 56, 64})
    {
        TapLines lines;
        PreDelay& aheadLines = lines.ahead;
        PreDelay& plainLines = lines.plain;
        const EarlyReflections& early = lines.early;

        const int total = 2 * (int) aheadLines.getLength() + 29;
        const auto input = noise (total, 1.0f, 4);
        std::vector<float> aheadL (64), aheadR (64), preDelays (64), timeScales (64);
        auto preDelayAt = [] (int n)
        { return 2000.0f + 1500.0f * std::sin (0.0011f * (float) n); };
        auto sizeAt = [] (int n)
        { return 0.5f + 0.5f * std::sin (0.0007f * (float) n); };

        for (int start = 0; start < total; start += runLength)
        {
            const int count = std::min (runLength, total - start);

            for (int n = 0; n < count; ++n)
            {
                aheadLines.writeAhead ((uint32_t) n, input.left[(size_t) (start + n)], input.right[(size_t) (start + n)]);
                preDelays[(size_t) n] = preDelayAt (start + n);
                timeScales[(size_t) n] = early.timeScaleFor (sizeAt (start + n));
            }

            early.processGlidingRun (aheadLines, preDelays.data(), timeScales.data(), count, aheadL.data(), aheadR.data());

            for (int n = 0; n < count; ++n)
            {
                plainLines.write (input.left[(size_t) (start + n)], input.right[(size_t) (start + n)]);
                EarlyReflections::Positions positions;
                early.locate (preDelayAt (start + n), sizeAt (start + n), positions);
                float plainL = 0.0f, plainR = 0.0f;
                early.process (plainLines, positions, plainL, plainR);
                plainLines.advance();
                aheadLines.advance();

                ASSERT_TRUE (sameBits (aheadL[(size_t) n], plainL) && sameBits (aheadR[(size_t) n], plainR))
                    << "run " << runLength << " sample " << start + n;
            }
        }
    }
}

TEST (FastPath, PreDelayRunsMatchSingleReads)
{
    for (float delaySamples : {0.0f, 0.5f, 1.0f, 333.75f, 12000.0f})
    {
        PreDelay lines;
        DelayMemory memory;
        memory.layOut ([&]
                       { lines.prepare (48000.0, memory); });
        const int total = 2 * (int) lines.getLength() + 5;
        const auto input = noise (total, 1.0f, 13);
        std::vector<float> runL (45), runR (45);

        for (int start = 0; start < total; start += 45)
        {
            const int count = std::min (45, total - start);

            for (int n = 0; n < count; ++n)
                lines.writeAhead ((uint32_t) n, input.left[(size_t) (start + n)], input.right[(size_t) (start + n)]);

            lines.readRun (delaySamples, count, runL.data(), runR.data());

            for (int n = 0; n < count; ++n)
            {
                ASSERT_TRUE (sameBits (runL[(size_t) n], lines.readLeft (delaySamples)) && sameBits (runR[(size_t) n], lines.readRight (delaySamples)))
                    << "delay " << delaySamples << " sample " << start + n;
                lines.advance();
            }
        }
    }
}

TEST (FastPath, LowCutRunsMatchTheSampleBySampleFilter)
{
    for (double cornerHz : {10.0, 150.0, 2000.0})
    {
        LowCutFilter runs, single;
        runs.design (48000.0, cornerHz);
        single.design (48000.0, cornerHz);
        const auto input = noise (5000, 1.0f, 17);
        std::vector<float> outL (input.left.size()), outR (input.left.size());

        for (size_t start = 0, step = 1; start < input.left.size(); start += step, step = step % 61 + 3)
        {
            const int count = (int) std::min (step, input.left.size() - start);
            runs.processRun (&input.left[start], &input.right[start], count, &outL[start], &outR[start]);
        }

        for (size_t n = 0; n < input.left.size(); ++n)
        {
            float l = input.left[n], r = input.right[n];
            single.process (l, r);
            ASSERT_TRUE (sameBits (outL[n], l) && sameBits (outR[n], r)) << cornerHz << " Hz, sample " << n;
        }
    }
}

TEST (FastPath, BlockLengthDoesNotChangeTheOutputAtRest)
{
    // Blocks of one sample run every stage strictly in turn; longer blocks compute the input
    // stages of a run ahead. With the controls at rest both must give the same bits,
    // also in blocks that end in the middle of a run.
    const auto input = noise (48000, 0.5f, 11);

    for (int type = 0; type < 3; ++type)
    {
        VerbSettings settings;
        settings.type = type;
        settings.duck = 0.4f;
        VerbEngine reference;
        reference.setSettings (settings);
        reference.prepare (48000.0, 2);
        const auto expected = render (reference, settings, input, 1);

        for (int blockSize : {7, 64, 100, 512, 4096})
        {
            VerbEngine engine;
            engine.setSettings (settings);
            engine.prepare (48000.0, 2);
            const auto output = render (engine, settings, input, blockSize);

            for (size_t n = 0; n < input.left.size(); ++n)
                ASSERT_TRUE (sameBits (output.left[n], expected.left[n]) && sameBits (output.right[n], expected.right[n]))
                    << "type " << type << " block " << blockSize << " sample " << n;
        }
    }
}

TEST (FastPath, DiffuserRunsMatchSampleBySampleDiffusion)
{
    // At 8 kHz the shortest allpass is ten samples long, so longer runs are cut into pieces;
    // the run lengths below also cross the ends of the rings at odd places.
    for (double sampleRate : {8000.0, 48000.0})
        for (int type = 0; type < 3; ++type)
        {
            const auto bufferLength = PowerOfTwo::atLeast ((uint32_t) std::ceil (sampleRate * 0.012) + 8u);
            InputDiffuser runs, single;
            DelayMemory memory;
            memory.layOut ([&]
                           {
                               runs.prepare (bufferLength, memory);
                               single.prepare (bufferLength, memory); });
            runs.setup (VerbTypeParams::forType (type), sampleRate);
            single.setup (VerbTypeParams::forType (type), sampleRate);

            auto input = noise (20000, 1.0f, 5);
            auto expected = input;

            for (size_t n = 0; n < input.left.size(); ++n)
                single.processRun (&expected.left[n], &expected.right[n], 1);

            for (size_t start = 0, step = 1; start < input.left.size(); start += step, step = step * 7 % 97 + 1)
                runs.processRun (&input.left[start], &input.right[start], (int) std::min (step, input.left.size() - start));

            for (size_t n = 0; n < input.left.size(); ++n)
                ASSERT_TRUE (sameBits (input.left[n], expected.left[n]) && sameBits (input.right[n], expected.right[n]))
                    << "rate " << sampleRate << " type " << type << " sample " << n;
        }
}

TEST (FastPath, IdleDuckOnlyFollowsTheEnvelopeAndLeavesTheGainAtOne)
{
    // While DUCK stays at 0 from a reset, following the envelope alone must match the full
    // step to the bit and the gain must stay exactly 1. Once DUCK has been up, the gain only
    // creeps back towards 1, so the full step keeps running.
    const auto input = noise (48000, 0.8f, 9);
    Ducker full, idle;
    full.prepare (48000.0);
    idle.prepare (48000.0);
    full.reset();
    idle.reset();

    std::vector<float> envelopes;

    for (size_t n = 0; n < input.left.size(); ++n)
    {
        ASSERT_TRUE (full.isIdle (0.0f)) << n;
        const float gain = full.process (input.left[n], input.right[n], n, 0.0f);
        idle.followEnvelope (input.left[n], input.right[n]);
        ASSERT_EQ (gain, 1.0f) << n;
        ASSERT_TRUE (sameBits (idle.envelope, full.envelope)) << n;
        envelopes.push_back (full.envelope);
    }

    // The engine follows the envelope alongside its tail network while DUCK is idle, in runs
    // of samples: the same envelope at the end of every block.
    for (int blockSize : {1, 100, 512})
    {
        VerbSettings settings;
        settings.duck = 0.0f;
        VerbEngine engine;
        engine.setSettings (settings);
        engine.prepare (48000.0, 2);
        juce::AudioBuffer<float> block (2, blockSize);

        for (size_t start = 0; start + (size_t) blockSize <= input.left.size(); start += (size_t) blockSize)
        {
            block.copyFrom (0, 0, &input.left[start], blockSize);
            block.copyFrom (1, 0, &input.right[start], blockSize);
            engine.setSettings (settings);
            engine.process (block);
            ASSERT_TRUE (sameBits (engine.getDucker().envelope, envelopes[start + (size_t) blockSize - 1]))
                << "block " << blockSize << " at " << start;
        }
    }

    EXPECT_FALSE (full.isIdle (0.5f));

    for (size_t n = 0; n < input.left.size(); ++n)
        full.process (input.left[n], input.right[n], n, n < 4800 ? 1.0f : 0.0f);

    EXPECT_LT (full.duckGain, 1.0f);
    EXPECT_FALSE (full.isIdle (0.0f));
}

TEST (FastPath, FrameRunsMatchSampleBySampleStatistics)
{
    // Runs of every length, crossing the frame ends at odd places: the same sums, so the
    // same levels and flags in the history to the bit.
    const auto dry = noise (30000, 0.7f, 21);
    const auto wet = noise (30000, 0.3f, 22);
    OverlapHistory singleHistory, runHistory;
    FrameStats single{singleHistory}, runs{runHistory};

    for (auto* stats : {&single, &runs})
    {
        stats->prepare (8000.0);
        stats->reset();
    }

    for (size_t n = 0; n < dry.left.size(); ++n)
        single.add (dry.left[n], dry.right[n], wet.left[n], wet.right[n], wet.left[n], wet.right[n], 1.0f, 1.5f);

    for (size_t start = 0, step = 1; start < dry.left.size(); start += step, step = step * 5 % 211 + 1)
    {
        const size_t count = std::min (step, dry.left.size() - start);
        runs.addRun (&dry.left[start], &dry.right[start], &wet.left[start], &wet.right[start], &wet.left[start],
                     &wet.right[start], 1.0f, (int) count, 1.5f);
    }

    ASSERT_EQ (runHistory.framesPublished.load(), singleHistory.framesPublished.load());
    ASSERT_GT (runHistory.framesPublished.load(), 100);

    for (size_t i = 0; i < (size_t) OverlapHistory::numFrames; ++i)
    {
        ASSERT_TRUE (sameBits (runHistory.dryDb[i].load(), singleHistory.dryDb[i].load())) << i;
        ASSERT_TRUE (sameBits (runHistory.wetDb[i].load(), singleHistory.wetDb[i].load())) << i;
        ASSERT_EQ (runHistory.onset[i].load(), singleHistory.onset[i].load()) << i;
    }
}

TEST (FastPath, SteadyWetPathMatchesTheSampleBySamplePath)
{
    // With DUCK idle the wet path takes whole runs; with a trace of DUCK it goes sample by
    // sample, but on an input far below the duck floor its gain stays exactly 1, so both
    // must give the same bits. At 8 kHz the tail reads the fewest samples ahead.
    for (double sampleRate : {8000.0, 48000.0})
        for (int type = 0; type < 3; ++type)
        {
            const auto input = noise ((int) sampleRate, 0.003f, 13); // below -40 dBFS
            VerbSettings settings;
            settings.type = type;
            settings.mix = 0.6f;
            VerbEngine steady, perSample;
            settings.duck = 0.0f;
            steady.setSettings (settings);
            steady.prepare (sampleRate, 2);
            const auto output = render (steady, settings, input, 512);

            settings.duck = 0.001f;
            perSample.setSettings (settings);
            perSample.prepare (sampleRate, 2);
            const auto expected = render (perSample, settings, input, 512);

            for (size_t n = 0; n < input.left.size(); ++n)
                ASSERT_TRUE (sameBits (output.left[n], expected.left[n]) && sameBits (output.right[n], expected.right[n]))
                    << "rate " << sampleRate << " type " << type << " sample " << n;

            const auto& a = steady.getOverlapHistory();
            const auto& b = perSample.getOverlapHistory();
            ASSERT_EQ (a.framesPublished.load(), b.framesPublished.load());

            for (size_t i = 0; i < (size_t) OverlapHistory::numFrames; ++i)
                ASSERT_TRUE (sameBits (a.wetDb[i].load(), b.wetDb[i].load())) << i;
        }
}

TEST (FastPath, BranchFreeEnvelopeStepMatchesThePlainFollower)
{
    // Signs, zeros of both signs, ties between the channels and with the envelope: the step
    // must give the bits of the plain peak follower.
    auto plain = [] (float envelope, float left, float right, float attack, float release)
    {
        const float absL = left < 0.0f ? -left : left;
        const float absR = right < 0.0f ? -right : right;
        const float peak = absL > absR ? absL : absR;
        return envelope + (peak - envelope) * (peak > envelope ? attack : release);
    };

    const float values[] = {0.0f, -0.0f, 0.25f, -0.25f, 0.5f, -0.75f, 1.0e-30f, -3.0f};
    const float envelopes[] = {0.0f, 0.25f, 0.5f, 2.0f};

    for (float envelope : envelopes)
        for (float left : values)
            for (float right : values)
            {
                const float expected = plain (envelope, left, right, 0.004f, 0.0002f);
                const float actual = DspKernels::envelopeStep (envelope, left, right, 0.004f, 0.0002f);
                ASSERT_TRUE (sameBits (actual, expected)) << envelope << " " << left << " " << right;
            }
}
