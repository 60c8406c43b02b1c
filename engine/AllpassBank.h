#pragma once

#include "DelayMemory.h"
#include "Simd.h"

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

#if VELMOR_AVX2
    // readDelayed() and writeAndAdvance() with the eight values in one register.
    VELMOR_AVX2_TARGET __m256 readDelayedAvx2() const noexcept
    {
        const __m256i frames = _mm256_and_si256 (_mm256_sub_epi32 (_mm256_set1_epi32 ((int32_t) writeIndex), _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (delay.data()))),
                                                 _mm256_set1_epi32 ((int32_t) mask));
        uint32_t at[size]; // unaligned: MinGW does not align 32-byte stack slots
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (at), _mm256_add_epi32 (_mm256_slli_epi32 (frames, 3), _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7)));
        return _mm256_setr_ps (buffer[at[0]], buffer[at[1]], buffer[at[2]], buffer[at[3]], buffer[at[4]], buffer[at[5]], buffer[at[6]], buffer[at[7]]);
    }

    VELMOR_AVX2_TARGET void writeAndAdvanceAvx2 (__m256 stored) noexcept
    {
        _mm256_storeu_ps (buffer + (std::size_t) (writeIndex & mask) * size, stored);
        ++writeIndex;
    }
#endif

    int32_t getDelay (std::size_t k) const noexcept { return delay[k]; }
    float getGain() const noexcept { return gain; }

private:
    float* buffer = nullptr; // mask + 1 frames of eight, in the engine's DelayMemory
    uint32_t mask = 0;
    uint32_t writeIndex = 0; // unsigned: wraps cleanly after hours of audio
    std::array<int32_t, size> delay{};
    float gain = 0.0f;
};
