/*
 * Sets up and runs the eight allpass rings. prepare() takes their memory from DelayMemory; setup()
 * turns the type's delays into samples, clears the rings and fixes the longest run; processRun()
 * cuts a block into such runs. All rings share one write index, which moves on only after a run
 * has passed all four allpasses of both chains.
 */
#include "InputDiffuser.h"

#include "DspKernels.h"

#include <algorithm>
#include <cmath>

void InputDiffuser::prepare (uint32_t bufferLength, DelayMemory& memory)
{
    length = bufferLength;
    mask = bufferLength - 1u;

    for (auto& ring : rings)
        ring = memory.take (length);

    writeIndex = 0;
}

void InputDiffuser::setup (const VerbTypeParams& type, double sampleRate) noexcept
{
    // Delays are capped at length - 1, so the read position never lands on the write position; the
    // max with 1 covers a ring of length 1, whose mask is 0.
    const auto longest = std::max ((int32_t) 1, (int32_t) mask); // the read stays behind the write
    int32_t shortestDelay = longest;
    int32_t longestDelay = 1;

    for (std::size_t k = 0; k < numAllpasses; ++k)
    {
        const auto samples = (int32_t) std::round ((double) type.diffuserDelayMs[k] * sampleRate / 1000.0);
        delay[k] = std::clamp (samples, (int32_t) 1, longest);
        shortestDelay = std::min (shortestDelay, delay[k]);
        longestDelay = std::max (longestDelay, delay[k]);
    }

    // A run must neither read its own writes nor overwrite what it still has to read.
    longestRun = std::max (1, (int) std::min (shortestDelay, (int32_t) length - longestDelay));
    gain = type.diffuserGain;
    for (auto* ring : rings)
        std::fill_n (ring, length, 0.0f);

    writeIndex = 0;
}

void InputDiffuser::processRun (float* left, float* right, int count) noexcept
{
    for (int start = 0; start < count; start += longestRun)
    {
        const int n = std::min (longestRun, count - start);

        for (std::size_t k = 0; k < chainLength; ++k)
        {
            allpassRun (k, left + start, n);
            allpassRun (chainLength + k, right + start, n);
        }

        writeIndex += (uint32_t) n;
    }
}

void InputDiffuser::allpassRun (std::size_t k, float* values, int count) noexcept
{
    float* ring = rings[k];
    const float g = gain;
    // Unsigned subtraction wraps before the mask, so with a power-of-two length writeIndex 3,
    // delay 10 and length 16 read from 9.
    uint32_t readPosition = (writeIndex - (uint32_t) delay[k]) & mask;
    uint32_t writePosition = writeIndex & mask;

    // In pieces that wrap neither the read nor the write position.
    while (count > 0)
    {
        // A piece ends where either position would pass the end of the ring, so the inner loop
        // indexes plainly.
        const int piece = (int) std::min ({(uint32_t) count, length - readPosition, length - writePosition});
        const float* __restrict delayed = ring + readPosition;
        float* __restrict stored = ring + writePosition;
        float* __restrict x = values;

        for (int n = 0; n < piece; ++n)
            x[n] = DspKernels::allpassStep (x[n], delayed[n], g, stored[n]);

        values += piece;
        count -= piece;
        readPosition = (readPosition + (uint32_t) piece) & mask;
        writePosition = (writePosition + (uint32_t) piece) & mask;
    }
}
