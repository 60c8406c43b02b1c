#include "PreDelay.h"

#include "PowerOfTwo.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double maxDelaySeconds = 0.5; // 250 ms of pre-delay plus the furthest early tap
constexpr int guardSamples = 16;
} // namespace

void PreDelay::prepare (double sampleRate, DelayMemory& memory)
{
    const auto length = PowerOfTwo::atLeast ((uint32_t) std::ceil (maxDelaySeconds * sampleRate) + guardSamples);
    lineL = memory.take (length + 1u); // plus the mirrored sample 0
    lineR = memory.take (length + 1u);
    mask = length - 1u;
    writeIndex = 0;
}

void PreDelay::clear() noexcept
{
    if (lineL != nullptr) // before prepare there are no lines yet
    {
        std::fill_n (lineL, mask + 2u, 0.0f);
        std::fill_n (lineR, mask + 2u, 0.0f);
    }

    writeIndex = 0;
}
