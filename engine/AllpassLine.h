#pragma once

#include <cstdint>
#include <vector>

// A Schroeder allpass on a ring buffer: smears an impulse into a dense burst without
// colouring its spectrum.
class AllpassLine
{
public:
    void prepare (uint32_t bufferLength);

    // New delay (at least one sample) and gain; the buffer starts silent.
    void setup (int32_t delaySamples, float newGain) noexcept;

    float process (float x) noexcept
    {
        const float delayed = buffer[(writeIndex - (uint32_t) delay) & mask];
        const float v = x + gain * delayed;
        buffer[writeIndex & mask] = v;
        ++writeIndex;
        return delayed - gain * v;
    }

    int32_t getDelay() const noexcept { return delay; }
    float getGain() const noexcept { return gain; }

private:
    std::vector<float> buffer;
    uint32_t mask = 0;
    uint32_t writeIndex = 0;
    int32_t delay = 1;
    float gain = 0.0f;
};
