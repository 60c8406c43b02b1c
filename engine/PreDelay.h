#pragma once

#include <cstdint>
#include <vector>

// The two pre-delay lines. One write index serves both; reads interpolate linearly so the
// pre-delay (and the early taps that follow it) can glide without steps.
class PreDelay
{
public:
    void prepare (double sampleRate);
    void clear() noexcept;

    void write (float left, float right) noexcept
    {
        const uint32_t i = writeIndex & mask;
        lineL[i] = left;
        lineR[i] = right;
    }

    // A read `delaySamples` behind the sample just written; 0 gives that sample itself.
    float readLeft (float delaySamples) const noexcept { return read (lineL.data(), delaySamples); }
    float readRight (float delaySamples) const noexcept { return read (lineR.data(), delaySamples); }

    float read (const float* line, float delaySamples) const noexcept
    {
        const auto whole = (uint32_t) (int32_t) delaySamples;
        const float fraction = delaySamples - (float) (int32_t) delaySamples;
        const float a = line[(writeIndex - whole) & mask];
        const float b = line[(writeIndex - whole - 1u) & mask];
        return a + (b - a) * fraction;
    }

    const float* left() const noexcept { return lineL.data(); }
    const float* right() const noexcept { return lineR.data(); }

    void advance() noexcept { ++writeIndex; }

    uint32_t getLength() const noexcept { return mask + 1u; }

private:
    std::vector<float> lineL, lineR;
    uint32_t mask = 0;
    uint32_t writeIndex = 0; // unsigned: wraps cleanly after hours of audio
};
