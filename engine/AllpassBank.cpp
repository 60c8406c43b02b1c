#include "AllpassBank.h"

#include <algorithm>

void AllpassBank::prepare (uint32_t bufferLength)
{
    buffer.assign ((std::size_t) bufferLength * size, 0.0f);
    mask = bufferLength - 1u;
    writeIndex = 0;
}

void AllpassBank::setup (const std::array<int32_t, size>& delaySamples, float gainForAll) noexcept
{
    const auto longest = std::max ((int32_t) 1, (int32_t) mask); // the read stays behind the write

    for (std::size_t k = 0; k < size; ++k)
        delay[k] = std::clamp (delaySamples[k], (int32_t) 1, longest);

    gain = gainForAll;
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
}
