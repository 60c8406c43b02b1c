#include "engine/AllpassBank.h"
#include "engine/DecayDesign.h"
#include "engine/DelayMemory.h"
#include "engine/EarlyReflections.h"
#include "engine/Hadamard8.h"
#include "engine/LowCutFilter.h"
#include "engine/PreDelay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numeric>
#include <set>

TEST (Hadamard8, IsOrthogonalAndKeepsEnergy)
{
    std::array<float, 8> single{1, 0, 0, 0, 0, 0, 0, 0};
    Hadamard8::inPlace (single);

    for (float x : single)
        EXPECT_EQ (x, 0.35355338f);

    std::array<float, 8> ones{1, 1, 1, 1, 1, 1, 1, 1};
    Hadamard8::inPlace (ones);
    EXPECT_FLOAT_EQ (ones[0], 2.8284271f);

    for (size_t i = 1; i < 8; ++i)
        EXPECT_EQ (ones[i], 0.0f) << i;

    // Energy is kept for any input, and applying the matrix twice gives the input back.
    std::array<float, 8> x{0.3f, -1.2f, 0.7f, 2.0f, -0.1f, 0.05f, -0.9f, 1.5f};
    const auto original = x;
    auto energy = [] (const std::array<float, 8>& v)
    { return std::inner_product (v.begin(), v.end(), v.begin(), 0.0); };
    Hadamard8::inPlace (x);
    EXPECT_NEAR (energy (x), energy (original), 1.0e-5);
    Hadamard8::inPlace (x);

    for (size_t i = 0; i < 8; ++i)
        EXPECT_NEAR (x[i], original[i], 1.0e-6) << i;
}

TEST (AllpassBank, EachAllpassHasTheSchroederImpulseResponse)
{
    // Impulse response of one allpass with delay D and gain g: -g at 0, (1 - g^2) g^(k-1) at k D.
    AllpassBank bank;
    DelayMemory memory;
    memory.layOut ([&]
                   { bank.prepare (64, memory); });
    bank.setup ({1, 3, 5, 7, 2, 4, 6, 0}, 0.5f);
    EXPECT_EQ (bank.getDelay (7), 1); // a delay below one sample is held at one

    std::array<std::vector<float>, 8> response;

    for (int n = 0; n < 40; ++n)
    {
        AllpassBank::Values delayed, stored;
        bank.readDelayed (delayed);
        const float x = n == 0 ? 1.0f : 0.0f;

        for (size_t k = 0; k < 8; ++k)
        {
            stored[k] = x + 0.5f * delayed[k];
            response[k].push_back (delayed[k] - 0.5f * stored[k]);
        }

        bank.writeAndAdvance (stored);
    }

    for (size_t k = 0; k < 8; ++k)
    {
        const int d = bank.getDelay (k);
        EXPECT_EQ (response[k][0], -0.5f) << k;
        EXPECT_EQ (response[k][(size_t) d], 0.75f) << k;
        EXPECT_EQ (response[k][(size_t) (2 * d)], 0.375f) << k;
        EXPECT_EQ (response[k][(size_t) (3 * d)], 0.1875f) << k;

        if (d > 1)
        {
            EXPECT_EQ (response[k][(size_t) d - 1], 0.0f) << k;
        }
    }
}

TEST (PreDelay, ZeroDelayPassesTheSampleJustWrittenAndFractionsInterpolate)
{
    PreDelay lines;
    DelayMemory memory;
    memory.layOut ([&]
                   { lines.prepare (8000.0, memory); });
    const uint32_t length = lines.getLength();
    EXPECT_EQ (length, 4096u); // 4000 + 16 samples, rounded up to a power of two

    // Run past the end of the buffer so the reads cross the wrap point too.
    for (uint32_t n = 0; n < length + 10; ++n)
    {
        const float value = (float) (n % 1000);
        lines.write (value, -value);
        EXPECT_EQ (lines.readLeft (0.0f), value);
        EXPECT_EQ (lines.readRight (0.0f), -value);

        if (n >= 3 && n % 1000 >= 3)
        {
            EXPECT_FLOAT_EQ (lines.readLeft (2.25f), value - 2.25f) << n;
            EXPECT_FLOAT_EQ (lines.readRight (1.5f), -(value - 1.5f)) << n;
        }

        lines.advance();
    }
}

namespace
{
// The early sums for an impulse written into the chosen line at sample 0.
std::vector<std::pair<float, float>> earlyImpulseResponse (bool leftImpulse, float size, float preDelaySamples, int length)
{
    PreDelay lines;
    DelayMemory memory;
    memory.layOut ([&]
                   { lines.prepare (48000.0, memory); });
    EarlyReflections early;
    early.prepare (48000.0);
    EarlyReflections::Positions positions;
    early.locate (preDelaySamples, size, positions);

    std::vector<std::pair<float, float>> out;

    for (int n = 0; n < length; ++n)
    {
        const float x = n == 0 ? 1.0f : 0.0f;
        lines.write (leftImpulse ? x : 0.0f, leftImpulse ? 0.0f : x);
        float l = 0.0f, r = 0.0f;
        early.process (lines, positions, l, r);
        out.emplace_back (l, r);
        lines.advance();
    }

    return out;
}
} // namespace

TEST (EarlyReflections, LeftImpulseReachesBothSidesFromTheLeftTapsOnly)
{
    constexpr float preDelaySamples = 100.0f;
    const auto response = earlyImpulseResponse (true, 0.5f, preDelaySamples, 6000);
    const double samplesPerMs = (0.9 * 0.5 + 0.6) * 48.0;

    double totalLeft = 0.0, totalRight = 0.0;

    for (const auto& [l, r] : response)
    {
        totalLeft += l;
        totalRight += r;
    }

    double expectedLeft = 0.0;

    for (const auto& tap : EarlyTaps::table)
    {
        // The two interpolated samples around the tap's position carry its whole weight.
        const double position = samplesPerMs * tap.timeMs + preDelaySamples;
        const auto first = (size_t) std::floor (position);
        const double sumLeft = (double) response[first].first + (double) response[first + 1].first;
        const double sumRight = (double) response[first].second + (double) response[first + 1].second;
        const double wanted = tap.fromLeft ? tap.gain * 0.62 : 0.0;
        EXPECT_NEAR (sumLeft, wanted, 1.0e-6) << tap.timeMs << " ms";
        EXPECT_NEAR (sumRight, 0.3 * wanted, 1.0e-6) << tap.timeMs << " ms";
        expectedLeft += wanted;
    }

    // Nothing anywhere else: the right-line taps stay silent.
    EXPECT_NEAR (totalLeft, expectedLeft, 1.0e-5);
    EXPECT_NEAR (totalRight, 0.3 * expectedLeft, 1.0e-5);
}

TEST (EarlyReflections, LastTapFollowsThePreDelayAndTheSize)
{
    struct Case
    {
        float size;
        double lastTapMs;
    };

    for (const auto& c : {Case{0.0f, 30.78}, Case{1.0f, 76.95}})
    {
        constexpr float preDelaySamples = 480.0f; // 10 ms
        const auto response = earlyImpulseResponse (false, c.size, preDelaySamples, 6000);
        size_t last = 0;

        for (size_t n = 0; n < response.size(); ++n)
            if (response[n].second != 0.0f)
                last = n;

        const double expected = c.lastTapMs * 48.0 + preDelaySamples;
        EXPECT_NEAR ((double) last, expected, 1.0) << "size " << c.size;
        EXPECT_FLOAT_EQ (response[last].second + response[last - 1].second, 0.22f * 0.62f);
    }
}

TEST (DecayDesign, WithoutDampingTheShelvesPassAndTheGainGivesTheDecay)
{
    DecayDesign design;

    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        design.prepare (rate);

        for (double loop : {400.0, 2000.0, 8000.0})
        {
            for (double decay : {0.3, 1.8, 12.0})
            {
                TailNetwork::Coefficients target{};
                const auto result = design.designLine (loop, decay, 0.0, 0.0, target, 3);
                EXPECT_EQ (result.lowShelfGain, 1.0);
                EXPECT_EQ (result.highShelfGain, 1.0);
                EXPECT_FLOAT_EQ (target[0][3], (float) std::pow (10.0, -3.0 * loop / (decay * rate)));

                // A shelf of gain 1 has numerator equal to denominator: it passes everything.
                EXPECT_FLOAT_EQ (target[1][3], 1.0f);
                EXPECT_FLOAT_EQ (target[2][3], target[4][3]);
                EXPECT_FLOAT_EQ (target[3][3], target[5][3]);
                EXPECT_FLOAT_EQ (target[6][3], 1.0f);
                EXPECT_FLOAT_EQ (target[7][3], target[9][3]);
                EXPECT_FLOAT_EQ (target[8][3], target[10][3]);
            }
        }
    }
}

TEST (DecayDesign, HighRatioOfOneMeansNoExtraHighDamping)
{
    // HIGH DAMP is mapped so that ratio = scale x 2^(1.2 (1 - 2 hd)); where that is 1 the high
    // band decays like 1 kHz.
    for (double scale : {0.55, 0.45, 0.75})
    {
        const double hd = (1.0 - std::log2 (1.0 / scale) / 1.2) / 2.0;
        EXPECT_NEAR (DecayDesign::highDecayFactor (hd, scale), 0.0, 1.0e-12) << scale;
    }

    EXPECT_EQ (DecayDesign::lowDecayFactor (0.0), 0.0);
    EXPECT_EQ (DecayDesign::lowDecayFactor (1.0), 3.0); // four times faster
    EXPECT_NEAR (DecayDesign::highDecayFactor (1.0, 0.45), 1.0 / (0.45 * std::pow (2.0, -1.2)) - 1.0, 1.0e-12);
    EXPECT_NEAR (DecayDesign::highDecayFactor (1.0, 0.1), 1.0 / 0.08 - 1.0, 1.0e-12); // ratio held at its floor
    EXPECT_NEAR (DecayDesign::highDecayFactor (0.0, 0.75), 0.0, 1.0e-12);             // and at most 1
}

TEST (DecayDesign, LineGainNeverExceedsTheLimit)
{
    DecayDesign design;
    design.prepare (48000.0);
    bool limitReached = false;

    // Loops of 50 samples are shorter than any the engine builds; with a 30 s decay their
    // broadband gain lands above the limit, which must hold.
    for (double loop : {50.0, 300.0, 1000.0, 5000.0})
    {
        for (double damp : {0.0, 0.5, 1.0})
        {
            TailNetwork::Coefficients target{};
            const auto result = design.designLine (loop, 30.0, DecayDesign::lowDecayFactor (damp),
                                                   DecayDesign::highDecayFactor (damp, 0.45), target, 0);
            EXPECT_LE (target[0][0], 0.9995f);
            EXPECT_LE (result.midLoopGain, 0.9995);
            limitReached = limitReached || result.broadbandGain > 0.9995;
        }
    }

    EXPECT_TRUE (limitReached) << "the table should include a case above the limit";
}

TEST (DecayDesign, ProbesFollowTheSampleRateAtLowRates)
{
    struct Case
    {
        double rate;
        double highProbeHz;  // 5 kHz, or 0.4 x rate below 12.5 kHz
        double highCornerHz; // 5 kHz, or 0.45 x rate below 11.111 kHz
    };

    for (const auto& c : {Case{48000.0, 5000.0, 5000.0}, Case{12000.0, 4800.0, 5000.0}, Case{8000.0, 3200.0, 3600.0}})
    {
        DecayDesign design;
        design.prepare (c.rate);
        const auto& p = design.getProbes();
        EXPECT_NEAR (p.cosHigh, std::cos (2.0 * M_PI * c.highCornerHz / c.rate), 1.0e-12) << c.rate;
        EXPECT_NEAR (p.wHighHigh, std::tan (M_PI * c.highProbeHz / c.rate) / std::tan (M_PI * c.highCornerHz / c.rate), 1.0e-9) << c.rate;
        EXPECT_NEAR (p.cosLow, std::cos (2.0 * M_PI * 250.0 / c.rate), 1.0e-12) << c.rate;
        EXPECT_NEAR (p.w1kLow, std::tan (M_PI * 1000.0 / c.rate) / std::tan (M_PI * 250.0 / c.rate), 1.0e-9) << c.rate;
    }
}

TEST (LowCutFilter, IsAButterworthHighPassAtItsCorner)
{
    for (double corner : {20.0, 150.0, 1000.0})
    {
        LowCutFilter filter;
        filter.design (48000.0, corner);

        // Magnitude from the coefficients: -3 dB at the corner, 1 at Nyquist, 0 at DC.
        auto magnitude = [&filter] (double hz)
        {
            const std::complex<double> z = std::polar (1.0, -2.0 * M_PI * hz / 48000.0);
            const auto num = (double) filter.b0 + (double) filter.b1 * z + (double) filter.b2 * z * z;
            const auto den = 1.0 + (double) filter.a1 * z + (double) filter.a2 * z * z;
            return std::abs (num / den);
        };

        EXPECT_NEAR (magnitude (corner), std::sqrt (0.5), 1.0e-3) << corner;
        EXPECT_NEAR (magnitude (24000.0), 1.0, 1.0e-4) << corner;
        EXPECT_NEAR (magnitude (0.0), 0.0, 1.0e-4) << corner;
    }

    // A corner above 0.45 x the rate is held there.
    LowCutFilter held, atLimit;
    held.design (8000.0, 5000.0);
    atLimit.design (8000.0, 3600.0);
    EXPECT_EQ (held.b0, atLimit.b0);
    EXPECT_EQ (held.a1, atLimit.a1);
    EXPECT_EQ (held.a2, atLimit.a2);
}

TEST (DelayMemory, LinesStartOnCacheLinesStaggeredRoundTheSetPatternWithoutOverlap)
{
    // Lines in lockstep must not share a start offset within 4 KB (the same index of each
    // would fall into one cache set), must not overlap, and must come out zeroed.
    const std::vector<size_t> lengths = {32769, 32769, 1024, 1024, 1024, 8195, 8195, 8195, 8195, 8192, 64, 1};
    DelayMemory memory;
    std::vector<float*> lines;
    memory.layOut ([&]
                   {
                       lines.clear();
                       for (auto length : lengths)
                           lines.push_back (memory.take (length)); });

    std::set<uintptr_t> offsetsInSetPattern;

    for (size_t i = 0; i < lines.size(); ++i)
    {
        const auto address = reinterpret_cast<uintptr_t> (lines[i]);
        EXPECT_EQ (address % 64, 0u) << i;
        offsetsInSetPattern.insert (address % 4096);
        EXPECT_TRUE (std::all_of (lines[i], lines[i] + lengths[i], [] (float x)
                                  { return x == 0.0f; }));

        if (i > 0)
        {
            EXPECT_GE (lines[i], lines[i - 1] + lengths[i - 1]) << i;
        }

        std::fill_n (lines[i], lengths[i], (float) i); // overlapping lines would overwrite each other
    }

    EXPECT_EQ (offsetsInSetPattern.size(), lines.size());

    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ (lines[i][lengths[i] - 1], (float) i) << i;

    EXPECT_LE (memory.getSizeInFloats(), std::accumulate (lengths.begin(), lengths.end(), (size_t) 0) + lengths.size() * 1024);
}
