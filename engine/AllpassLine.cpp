/*
 * Sizes and resets the ring buffer behind AllpassLine::process(); setup() clamps the delay and
 * silences the buffer.
 */
#include "AllpassLine.h"

#include <algorithm>

void AllpassLine::prepare (uint32_t bufferLength)
{
    buffer.assign (bufferLength, 0.0f);
    // Wrapping indices with & mask assumes a power-of-two length.
    mask = bufferLength - 1u;
    writeIndex = 0;
}

void AllpassLine::setup (int32_t delaySamples, float newGain) noexcept
{
    const auto longest = (int32_t) mask; // keeps the read behind the write
    delay = delaySamples < 1 ? 1 : (delaySamples > longest ? longest : delaySamples);
    gain = newGain;
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
}
