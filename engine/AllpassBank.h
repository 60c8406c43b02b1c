#pragma once

#include "DelayMemory.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Eight Schroeder allpasses that advance together. An allpass smears an impulse into a dense
// burst without colouring its spectrum: with delayed sample d and input x it stores
// v = x + g d and outputs d - g v.
//
// The eight buffers are interleaved (eight values per frame), so the eight writes of a
// sample are one contiguous store and one write index serves them all.
class AllpassBank
{
public:
    static constexpr std::size_t size = 8;
    using Values = std::array<float, size>;

    void prepare (uint32_t bufferLength, DelayMemory& memory);

    // New delays (held to 1 .. length - 1 samples) and gains; the buffers start silent.
    void setup (const std::array<int32_t, size>& delaySamples, float gainForAll) noexcept;

    // The sample each allpass wrote `delay` samples ago.
    void readDelayed (Values& delayed) const noexcept
    {
        for (std::size_t k = 0; k < size; ++k)
            delayed[k] = buffer[(std::size_t) ((writeIndex - (uint32_t) delay[k]) & mask) * size + k];
    }

    // Stores this sample's v values and moves on by one sample.
    void writeAndAdvance (const Values& stored) noexcept
    {
        float* frame = buffer + (std::size_t) (writeIndex & mask) * size;

        for (std::size_t k = 0; k < size; ++k)
            frame[k] = stored[k];

        ++writeIndex;
    }

    int32_t getDelay (std::size_t k) const noexcept { return delay[k]; }
    float getGain() const noexcept { return gain; }

private:
    float* buffer = nullptr; // mask + 1 frames of eight, in the engine's DelayMemory
    uint32_t mask = 0;
    uint32_t writeIndex = 0; // unsigned: wraps cleanly after hours of audio
    std::array<int32_t, size> delay{};
    float gain = 0.0f;
};
