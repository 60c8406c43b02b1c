#pragma once

#include "DspKernels.h"
#include "PreDelay.h"
#include "Simd.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace EarlyTaps
{
struct Tap
{
    bool fromLeft;
    float timeMs;
    float gain;
};

constexpr int numTaps = 10;
constexpr float crossFeed = 0.3f; // a tap's level on the other side

// clang-format off
static constexpr std::array<Tap, numTaps> table {{
    //  fromLeft timeMs  gain
    { true,  7.1f,  0.8f  },
    { false, 11.3f, 0.71f },
    { true,  13.9f, 0.63f },
    { false, 17.7f, 0.58f },
    { false, 21.4f, 0.5f  },
    { true,  26.2f, 0.42f },
    { false, 31.6f, 0.37f },
    { true,  37.3f, 0.32f },
    { true,  43.9f, 0.27f },
    { false, 51.3f, 0.22f },
}};
// clang-format on

// The table as arrays of ten for the per-sample loops. A tap reaches its own side at full
// level (1 x value is exact) and the other side through the cross feed.
template <typename Field>
constexpr std::array<float, numTaps> column (Field field)
{
    std::array<float, numTaps> values{};

    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = field (table[i]);

    return values;
}

inline constexpr auto timeMs = column ([] (const Tap& t)
                                       { return t.timeMs; });
inline constexpr auto gain = column ([] (const Tap& t)
                                     { return t.gain; });
inline constexpr auto toLeft = column ([] (const Tap& t)
                                       { return t.fromLeft ? 1.0f : crossFeed; });
inline constexpr auto toRight = column ([] (const Tap& t)
                                        { return t.fromLeft ? crossFeed : 1.0f; });
} // namespace EarlyTaps

// Ten early reflections read from the pre-delay lines, so they follow the pre-delay, spaced
// by the room size. Each tap also leaks into the other side at 0.3 to widen the image.
class EarlyReflections
{
public:
    static constexpr int numTaps = EarlyTaps::numTaps;
    static constexpr float outputLevel = 0.62f;
    static constexpr float minSpacing = 0.6f;   // time factor at size 0
    static constexpr float spacingRange = 0.9f; // added at size 1

    void prepare (double sampleRate) noexcept { samplesPerMs = (float) (sampleRate / 1000.0); }

    // Where the taps read, as whole samples and fractions behind the write position.
    struct Positions
    {
        std::array<float, numTaps> fraction;
        std::array<uint32_t, numTaps> whole;
    };

    // Samples per millisecond of tap time at a room size.
    float timeScaleFor (float size) const noexcept { return (spacingRange * size + minSpacing) * samplesPerMs; }

    // `preDelaySamples` is the gliding pre-delay, `size` the gliding room size. While
    // neither glides, the positions stay the same for a whole block.
    void locate (float preDelaySamples, float size, Positions& positions) const noexcept
    {
        locateScaled (preDelaySamples, timeScaleFor (size), positions);
    }

    void locateScaled (float preDelaySamples, float timeScale, Positions& positions) const noexcept
    {
        for (size_t i = 0; i < numTaps; ++i)
        {
            const float position = timeScale * EarlyTaps::timeMs[i] + preDelaySamples;
            const auto truncated = (int32_t) position;
            positions.whole[i] = (uint32_t) truncated;
            positions.fraction[i] = position - (float) truncated;
        }
    }

    // The early sums of one sample, read with linear interpolation from both lines.
    void process (const PreDelay& lines, const Positions& positions, float& earlyL, float& earlyR) const noexcept
    {
        processAhead (lines, 0, positions, earlyL, earlyR);
    }

    // The same for the sample `offset` samples after the present one (already written).
    void processAhead (const PreDelay& lines, uint32_t offset, const Positions& positions, float& earlyL,
                       float& earlyR) const noexcept
    {
        std::array<float, numTaps> a, b;
        const uint32_t mask = lines.getMask();
        const uint32_t writeIndex = lines.getWriteIndex() + offset;

        for (size_t i = 0; i < numTaps; ++i)
        {
            const float* line = EarlyTaps::table[i].fromLeft ? lines.left() : lines.right();
            const float* pair = line + ((writeIndex - positions.whole[i] - 1u) & mask);
            a[i] = pair[1];
            b[i] = pair[0];
        }

        float sumL = 0.0f;
        float sumR = 0.0f;

        for (size_t i = 0; i < numTaps; ++i)
        {
            const float value = DspKernels::tapValue (a[i], b[i], positions.fraction[i], EarlyTaps::gain[i]);
            sumL += EarlyTaps::toLeft[i] * value;
            sumR += EarlyTaps::toRight[i] * value;
        }

        earlyL = sumL * outputLevel;
        earlyR = sumR * outputLevel;
    }

    // The early sums of `count` samples from the present one on while the pre-delay or the
    // size glides, each sample with its own pre-delay and time scale (timeScaleFor()). The
    // lines must already hold those samples.
    void processGlidingRun (const PreDelay& lines, const float* preDelaySamples, const float* timeScales, int count,
                            float* earlyL, float* earlyR) const noexcept;

    // The early sums of `count` samples from the present one on, for taps at rest. The lines
    // must already hold those samples. Tap by tap over the run, each sample's sums are built
    // in the same order as in process(), so the results are the same to the bit; reading a
    // tap over consecutive samples is contiguous and vectorises.
    void processRun (const PreDelay& lines, const Positions& positions, int count, float* __restrict earlyL,
                     float* __restrict earlyR) const noexcept
    {
        const uint32_t mask = lines.getMask();
        const uint32_t writeIndex = lines.getWriteIndex();
        std::array<const float*, numTaps> pairs;
        bool anyWrap = false;

        for (size_t i = 0; i < numTaps; ++i)
        {
            const uint32_t start = (writeIndex - positions.whole[i] - 1u) & mask;
            pairs[i] = (EarlyTaps::table[i].fromLeft ? lines.left() : lines.right()) + start;
            anyWrap = anyWrap || start + (uint32_t) count > mask + 1u;
        }

        // Usually no tap crosses the end of its line in the run: then all ten are summed
        // per sample in registers, consecutive samples side by side (the sums never overlap
        // the lines or the positions, hence the restrict pointers).
        if (!anyWrap)
        {
            const auto fraction = positions.fraction;

            for (int n = 0; n < count; ++n)
            {
                float sumL = 0.0f;
                float sumR = 0.0f;

                for (size_t i = 0; i < numTaps; ++i)
                {
                    const float value = DspKernels::tapValue (pairs[i][n + 1], pairs[i][n], fraction[i], EarlyTaps::gain[i]);
                    sumL += EarlyTaps::toLeft[i] * value;
                    sumR += EarlyTaps::toRight[i] * value;
                }

                earlyL[n] = sumL * outputLevel;
                earlyR[n] = sumR * outputLevel;
            }

            return;
        }

        for (int n = 0; n < count; ++n)
            earlyL[n] = earlyR[n] = 0.0f;

        for (size_t i = 0; i < numTaps; ++i)
        {
            const float* line = EarlyTaps::table[i].fromLeft ? lines.left() : lines.right();
            const uint32_t start = (writeIndex - positions.whole[i] - 1u) & mask;

            // Up to the end of the line (its mirrored sample 0 serves the last pair), then
            // on from its start.
            const int beforeWrap = (int) std::min ((uint32_t) count, mask + 1u - start);
            const TapRun tap{positions.fraction[i], EarlyTaps::gain[i], EarlyTaps::toLeft[i], EarlyTaps::toRight[i]};
            tap.accumulate (line + start, beforeWrap, earlyL, earlyR);
            tap.accumulate (line, count - beforeWrap, earlyL + beforeWrap, earlyR + beforeWrap);
        }

        for (int n = 0; n < count; ++n)
        {
            earlyL[n] *= outputLevel;
            earlyR[n] *= outputLevel;
        }
    }

private:
#if VELMOR_SSE2
    void processFour (const PreDelay& lines, uint32_t offset, const float* preDelaySamples, const float* timeScales,
                      float* earlyL, float* earlyR) const noexcept;
#endif

    struct TapRun
    {
        float fraction, gain, toLeft, toRight;

        void accumulate (const float* __restrict pairs, int count, float* __restrict sumL,
                         float* __restrict sumR) const noexcept
        {
            for (int n = 0; n < count; ++n)
            {
                const float value = DspKernels::tapValue (pairs[n + 1], pairs[n], fraction, gain);
                sumL[n] += toLeft * value;
                sumR[n] += toRight * value;
            }
        }
    };

    float samplesPerMs = 48.0f;
};

#include "EarlyReflectionsGliding.h"
