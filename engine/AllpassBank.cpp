#include "AllpassBank.h"

#include <algorithm>

void AllpassBank::prepare (uint32_t bufferLength, DelayMemory& memory)
{
    buffer = memory.take ((std::size_t) bufferLength * size);
    mask = bufferLength - 1u;
    writeIndex = 0;
}

void AllpassBank::setup (const std::array<int32_t, size>& delaySamples, float gainForAll) noexcept
{
    const auto longest = std::max ((int32_t) 1, (int32_t) mask); // the read stays behind the write

    for (std::size_t k = 0; k < size; ++k)
        delay[k] = std::clamp (delaySamples[k], (int32_t) 1, longest);

    gain = gainForAll;
    if (buffer != nullptr) // before prepare there is no buffer yet
        std::fill_n (buffer, (std::size_t) (mask + 1u) * size, 0.0f);

    writeIndex = 0;
}
