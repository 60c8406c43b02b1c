#pragma once

#include "DelayMemory.h"
#include "DspKernels.h"

#include <algorithm>
#include <cstdint>

// The two pre-delay lines. One write index serves both; reads interpolate linearly so the
// pre-delay (and the early taps that follow it) can glide without steps.
class PreDelay
{
public:
    void prepare (double sampleRate, DelayMemory& memory);
    void clear() noexcept;

    void write (float left, float right) noexcept { writeAhead (0, left, right); }

    // Writes the sample `offset` samples after the present one, so a whole run of input can
    // be stored before it is read. The run must stay far shorter than the line.
    void writeAhead (uint32_t offset, float left, float right) noexcept
    {
        const uint32_t i = (writeIndex + offset) & mask;
        lineL[i] = left;
        lineR[i] = right;

        // Sample 0 is mirrored past the end, so an interpolated read never wraps between
        // its two neighbours.
        if (i == 0)
        {
            lineL[mask + 1u] = left;
            lineR[mask + 1u] = right;
        }
    }

    // A read `delaySamples` behind the sample just written; 0 gives that sample itself.
    float readLeft (float delaySamples) const noexcept { return read (lineL, delaySamples); }
    float readRight (float delaySamples) const noexcept { return read (lineR, delaySamples); }

    float read (const float* line, float delaySamples) const noexcept { return readAhead (line, 0, delaySamples); }

    // A read for the sample `offset` samples after the present one (already written ahead).
    float readAhead (const float* line, uint32_t offset, float delaySamples) const noexcept
    {
        const auto whole = (uint32_t) (int32_t) delaySamples;
        const float fraction = delaySamples - (float) (int32_t) delaySamples;
        const float* pair = line + ((writeIndex + offset - whole - 1u) & mask);
        return DspKernels::linearRead (pair[1], pair[0], fraction);
    }

    // `count` reads at a fixed delay, for the present sample and the ones after it (already
    // written ahead): the same interpolation as read(), over consecutive samples.
    void readRun (float delaySamples, int count, float* outLeft, float* outRight) const noexcept
    {
        const auto whole = (uint32_t) (int32_t) delaySamples;
        const float fraction = delaySamples - (float) (int32_t) delaySamples;
        const uint32_t start = (writeIndex - whole - 1u) & mask;

        // Up to the end of the lines (the mirrored sample 0 serves the last pair), then on
        // from their start.
        const int beforeWrap = (int) std::min ((uint32_t) count, mask + 1u - start);
        interpolate (lineL + start, lineR + start, fraction, beforeWrap, outLeft, outRight);
        interpolate (lineL, lineR, fraction, count - beforeWrap, outLeft + beforeWrap, outRight + beforeWrap);
    }

    const float* left() const noexcept { return lineL; }
    const float* right() const noexcept { return lineR; }

    uint32_t getMask() const noexcept { return mask; }
    uint32_t getWriteIndex() const noexcept { return writeIndex; }

    void advance() noexcept { ++writeIndex; }
    void advanceBy (uint32_t samples) noexcept { writeIndex += samples; }

    uint32_t getLength() const noexcept { return mask + 1u; }

private:
    static void interpolate (const float* __restrict pairsL, const float* __restrict pairsR, float fraction, int count,
                             float* __restrict outL, float* __restrict outR) noexcept
    {
        for (int n = 0; n < count; ++n)
        {
            outL[n] = DspKernels::linearRead (pairsL[n + 1], pairsL[n], fraction);
            outR[n] = DspKernels::linearRead (pairsR[n + 1], pairsR[n], fraction);
        }
    }

    float* lineL = nullptr; // length + 1 samples each, in the engine's DelayMemory
    float* lineR = nullptr;
    uint32_t mask = 0;
    uint32_t writeIndex = 0; // unsigned: wraps cleanly after hours of audio
};
