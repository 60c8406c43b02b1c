#pragma once

#include "DelayMemory.h"
#include "VerbTypeParams.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Two chains of four allpasses, one per channel, that turn the pre-delayed input into a
// dense wash before it enters the tail network. The early reflections bypass them.
// Allpasses 0-3 are the left chain, 4-7 the right chain, each in order. An allpass smears
// an impulse into a dense burst without colouring its spectrum: with delayed sample d and
// input x it stores v = x + g d and outputs d - g v.
//
// A run of samples goes through one allpass after the other. Within a run shorter than the
// shortest delay an allpass only reads what earlier runs wrote, so each allpass is a plain
// loop over consecutive samples that vectorises, with the same arithmetic per sample as a
// sample-by-sample chain.
class InputDiffuser
{
public:
    static constexpr std::size_t chainLength = 4;
    static constexpr std::size_t numAllpasses = 2 * chainLength;

    void prepare (uint32_t bufferLength, DelayMemory& memory);
    void setup (const VerbTypeParams& type, double sampleRate) noexcept;

    // Diffuses `count` samples of both channels in place; any count.
    void processRun (float* left, float* right, int count) noexcept;

    int32_t getDelay (std::size_t k) const noexcept { return delay[k]; }
    float getGain() const noexcept { return gain; }

private:
    void allpassRun (std::size_t k, float* values, int count) noexcept;

    std::array<float*, numAllpasses> rings{}; // in the engine's DelayMemory
    uint32_t length = 0;
    uint32_t mask = 0;
    uint32_t writeIndex = 0; // unsigned: wraps cleanly after hours of audio
    std::array<int32_t, numAllpasses> delay{};
    float gain = 0.0f;
    int longestRun = 1; // no allpass reads a sample written in the same run
};
