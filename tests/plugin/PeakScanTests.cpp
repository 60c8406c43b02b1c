// The level meter's block scan: the vector path against the plain definition, bit for bit, with
// the samples that break naive maxima (NaN, infinities, values past the ceiling, -0) at every
// lane and in the leftover samples after the last full vector.
#include "plugin/PeakScan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

namespace
{
constexpr float ceiling = 64.0f;
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

// Every path this processor runs: the one peak() chooses, and each it chooses from.
struct Path
{
    const char* name;
    float (*scan) (const float*, int, float);
};

std::vector<Path> pathsOnThisProcessor()
{
    std::vector<Path> paths{{"peak", PeakScan::peak}, {"four lanes", PeakScan::peakSse2}};
#if VELMOR_AVX2
    if (Simd::hasAvx2())
        paths.push_back ({"eight lanes", PeakScan::peakAvx2});
#endif
    return paths;
}
} // namespace

TEST (PeakScan, ReadsTheLoudestSampleAndTheCeilingForWhatIsNotAnAudioSample)
{
    struct Case
    {
        const char* name;
        std::vector<float> samples;
        float expected;
    };
    const Case cases[] = {
        {"empty", {}, 0.0f},
        {"silence", std::vector<float> (13, 0.0f), 0.0f},
        {"negative zero", {-0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f}, 0.0f},
        {"negative peak", {0.25f, -0.75f, 0.5f, 0.1f, 0.0f, 0.2f, 0.3f, 0.4f, 0.6f}, 0.75f},
        {"exactly the ceiling", {1.0f, -64.0f, 0.5f}, 64.0f},
        {"past the ceiling", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, -1.0e30f}, 64.0f},
        {"NaN in a vector", {0.5f, notANumber, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, 64.0f},
        {"NaN left over", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, notANumber}, 64.0f},
        {"negative infinity", {-infinity, 0.5f}, 64.0f},
        {"smallest denormal", {std::numeric_limits<float>::denorm_min()}, std::numeric_limits<float>::denorm_min()},
    };

    for (const auto& c : cases)
    {
        const auto count = (int) c.samples.size();
        for (const auto& path : pathsOnThisProcessor())
            EXPECT_EQ (bitsOf (path.scan (c.samples.data(), count, ceiling)), bitsOf (c.expected)) << c.name << ", " << path.name;
        EXPECT_EQ (bitsOf (PeakScan::peakReference (c.samples.data(), count, ceiling)), bitsOf (c.expected)) << c.name;
    }
}

TEST (PeakScan, TheVectorPathGivesThePlainDefinitionsBitsAtEveryLengthAndOffset)
{
    std::mt19937 random (20261214);
    std::uniform_real_distribution<float> level (-2.0f, 2.0f);
    std::vector<float> block (600);
    const float specials[] = {notANumber, -notANumber, infinity, -infinity, 1.0e9f, -65.0f, 63.999f, -0.0f};

    for (int trial = 0; trial < 400; ++trial)
    {
        for (auto& x : block)
            x = level (random) * (trial % 3 == 0 ? 1.0e-3f : 1.0f);

        // Now and then a special value, at any position (so at every lane and in the leftovers).
        if (trial % 2 == 1)
            block[random() % block.size()] = specials[random() % std::size (specials)];

        const int offset = (int) (random() % 8);
        const int count = (int) (random() % 520);
        const float* start = block.data() + offset;
        for (const auto& path : pathsOnThisProcessor())
            ASSERT_EQ (bitsOf (path.scan (start, count, ceiling)), bitsOf (PeakScan::peakReference (start, count, ceiling)))
                << path.name << ", trial " << trial << ", " << count << " samples from " << offset;
    }
}
