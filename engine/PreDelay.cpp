#include "PreDelay.h"

#include "PowerOfTwo.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double maxDelaySeconds = 0.5; // 250 ms of pre-delay plus the furthest early tap
constexpr int guardSamples = 16;
} // namespace

void PreDelay::prepare (double sampleRate)
{
    const auto length = PowerOfTwo::atLeast ((uint32_t) std::ceil (maxDelaySeconds * sampleRate) + guardSamples);
    lineL.assign (length + 1u, 0.0f); // plus the mirrored sample 0
    lineR.assign (length + 1u, 0.0f);
    mask = length - 1u;
    writeIndex = 0;
}

void PreDelay::clear() noexcept
{
    std::fill (lineL.begin(), lineL.end(), 0.0f);
    std::fill (lineR.begin(), lineR.end(), 0.0f);
    writeIndex = 0;
}
