#include "measure/BandDecay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

using namespace velmor;

namespace
{
// The decay rule the plain way: scan the integral from the start, note where it first falls
// 5 and 15 dB below its start, stop where it first falls 25 dB.
float scannedDecay (const std::vector<double>& integral, double sampleRate)
{
    if (integral.empty() || !(integral[0] > 0.0))
        return 0.0f;

    long a = -1, b = -1, c = -1;

    for (size_t n = 0; n < integral.size(); ++n)
    {
        const double level = 10.0 * std::log10 (integral[n] / integral[0] + 1.0e-300);

        if (a < 0 && level <= -5.0)
            a = (long) n;
        if (b < 0 && level <= -15.0)
            b = (long) n;
        if (level <= -25.0)
        {
            c = (long) n;
            break;
        }
    }

    if (a >= 0 && c > a)
        return (float) (3.0 * (double) (c - a) / sampleRate);
    if (a >= 0 && b > a)
        return (float) (6.0 * (double) (b - a) / sampleRate);
    return 0.0f;
}

// An integral falling by `dbPerSample` from 0 dB down to `endDb`, then holding there.
std::vector<double> straightFall (double dbPerSample, double endDb, size_t length)
{
    std::vector<double> integral (length);

    for (size_t n = 0; n < length; ++n)
        integral[n] = std::pow (10.0, std::max (-dbPerSample * (double) n, endDb) / 10.0);

    return integral;
}

std::vector<float> noise (size_t length, uint32_t seed)
{
    std::vector<float> out (length);

    for (auto& x : out)
    {
        seed = seed * 1664525u + 1013904223u;
        x = (float) (seed >> 8) / 8388608.0f - 1.0f;
    }

    return out;
}
} // namespace

TEST (BandDecay, DecayFromTheIntegralFollowsTheFiveToTwentyFiveDecibelRule)
{
    constexpr double rate = 1000.0;

    struct Case
    {
        const char* name;
        std::vector<double> integral;
        float expectedSeconds;
    };

    const Case cases[] = {
        // 0.4 dB per sample: -5, -15 and -25 dB are first reached at samples 13, 38 and 63.
        {"falls 60 dB: -5 to -25 dB slope", straightFall (0.4, -60.0, 400), 3.0f * 50.0f / 1000.0f},
        {"ends at -20 dB: -5 to -15 dB slope", straightFall (0.4, -20.0, 400), 6.0f * 25.0f / 1000.0f},
        {"ends at -10 dB: no decay", straightFall (0.4, -10.0, 400), 0.0f},
        {"ends at -3 dB: no decay", straightFall (0.4, -3.0, 400), 0.0f},
        {"silent", std::vector<double> (400, 0.0), 0.0f},
        {"empty", {}, 0.0f},
        {"drops 30 dB in one sample", {1.0, 1.0, 1.0e-3, 1.0e-3, 1.0e-3}, 0.0f},
        {"drops 10 dB, then slides", {1.0, 0.1, 0.05, 0.02, 0.01, 0.005, 0.002, 0.001}, 3.0f * 5.0f / 1000.0f},
    };

    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ (decayFromIntegral (c.integral, rate), c.expectedSeconds) << c.name;
        EXPECT_EQ (decayFromIntegral (c.integral, rate), scannedDecay (c.integral, rate)) << c.name;
    }
}

TEST (BandDecay, BisectionFindsTheSameSamplesAsAScanOnRealIntegrals)
{
    // Squared decaying noise: an integral with the small ripples of a real response.
    constexpr double rate = 48000.0;
    const auto source = noise (60000, 7);

    for (double seconds : {0.05, 0.3, 1.0, 4.0})
    {
        std::vector<double> energy (source.size());

        for (size_t i = 0; i < source.size(); ++i)
        {
            const double amplitude = source[i] * std::pow (10.0, -3.0 * (double) i / (seconds * rate));
            energy[i] = amplitude * amplitude;
        }

        std::vector<double> integral;
        backwardIntegral (energy, integral);
        EXPECT_EQ (decayFromIntegral (integral, rate), scannedDecay (integral, rate)) << seconds;
    }
}

TEST (BandDecay, BackwardIntegralSumsToTheEnd)
{
    const std::vector<double> energy{1.0, 0.0, 2.0, 0.5};
    std::vector<double> integral;

    EXPECT_DOUBLE_EQ (backwardIntegral (energy, integral), 3.5);
    EXPECT_EQ (integral, (std::vector<double>{3.5, 2.5, 2.5, 0.5}));
}

namespace
{
// The energy of one band of a stereo response, the plain way: two sections per channel, one
// channel after the other.
std::vector<double> referenceBandEnergy (const std::vector<float>& left, const std::vector<float>& right, double rate,
                                         double centre)
{
    const double w = 2.0 * 3.14159265358979323846 * centre / rate;
    const double al = std::sin (w) / 2.82842712;
    const double b0 = al / (1.0 + al), b1 = 0.0, b2 = -al / (1.0 + al);
    const double a1 = -2.0 * std::cos (w) / (1.0 + al), a2 = (1.0 - al) / (1.0 + al);

    std::vector<double> energy (left.size(), 0.0);

    for (const auto* channel : {&left, &right})
    {
        double s[2][2] = {};

        for (size_t n = 0; n < channel->size(); ++n)
        {
            double x = (*channel)[n];

            for (auto& state : s)
            {
                const double y = b0 * x + state[0];
                state[0] = b1 * x - a1 * y + state[1];
                state[1] = b2 * x - a2 * y;
                x = y;
            }

            energy[n] += x * x;
        }
    }

    return energy;
}
} // namespace

// The band filters run both channels side by side, and two bands in one pass: the energies must
// be exactly those of the plain filters.
TEST (BandDecay, OctaveBandEnergyIsExactlyTheCascadeOfTwoSectionsPerChannel)
{
    const auto left = noise (5000, 1);
    const auto right = noise (5000, 2);

    for (double rate : {24000.0, 48000.0})
    {
        const auto low = referenceBandEnergy (left, right, rate, 125.0);
        const auto high = referenceBandEnergy (left, right, rate, 8000.0);

        std::vector<double> single, first, second;
        octaveBandEnergy (left, right, rate, 125.0, single);
        octaveBandEnergy (left, right, rate, 125.0, first, 8000.0, second);

        EXPECT_EQ (single, low) << rate;
        EXPECT_EQ (first, low) << rate;
        EXPECT_EQ (second, high) << rate;
    }
}

TEST (BandDecay, BandFilteringStopsWhenCancelledAndIsUnchangedWhenNot)
{
    // Ten seconds at 48 kHz: long enough for the filter to look at its cancel test on the way.
    std::vector<float> left (480000), right (480000);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = (float) std::sin (0.001 * (double) i) * std::exp (-1.0e-5 * (double) i);
        right[i] = (float) std::cos (0.0013 * (double) i) * std::exp (-1.0e-5 * (double) i);
    }

    std::vector<double> plainLow, plainHigh, polledLow, polledHigh;
    ASSERT_TRUE (octaveBandEnergy (left, right, 48000.0, 125.0, plainLow, 250.0, plainHigh));

    int polls = 0;
    ASSERT_TRUE (octaveBandEnergy (left, right, 48000.0, 125.0, polledLow, 250.0, polledHigh, [&polls]
                                   { return ++polls < 0; }));
    EXPECT_GT (polls, 10);
    EXPECT_EQ (polledLow, plainLow); // bit for bit
    EXPECT_EQ (polledHigh, plainHigh);

    int pollsBeforeStop = 0;
    std::vector<double> single;
    EXPECT_FALSE (octaveBandEnergy (left, right, 48000.0, 1000.0, single, [&pollsBeforeStop]
                                    { return ++pollsBeforeStop == 3; }));
    EXPECT_EQ (pollsBeforeStop, 3); // stopped at once, not at the end
}
