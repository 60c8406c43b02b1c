#include "TailNetwork.h"

#include "PowerOfTwo.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double longestLineMs = 110.55; // 73.7 ms at the size factor 1.5
constexpr double modulationMarginMs = 0.5;
constexpr double longestAllpassMs = 12.0;
} // namespace

void TailNetwork::prepare (double sampleRate)
{
    lineLength = PowerOfTwo::atLeast ((uint32_t) std::ceil (sampleRate * longestLineMs / 1000.0 + sampleRate * modulationMarginMs / 1000.0) + 16u);
    lineMask = lineLength - 1u;
    lines.assign ((size_t) lineLength * numLines, 0.0f);

    const auto allpassLength = PowerOfTwo::atLeast ((uint32_t) std::ceil (sampleRate * longestAllpassMs / 1000.0) + 8u);
    allpassMask = allpassLength - 1u;
    allpassBuffer.assign ((size_t) allpassLength * numLines, 0.0f);
}

void TailNetwork::resetLfoPhases() noexcept
{
    for (size_t i = 0; i < numLines; ++i)
    {
        const float phase = 0.125f * (float) i + 0.03f * (float) i;
        lfoPhase[i] = phase - std::floor (phase);
    }
}

void TailNetwork::setupType (const VerbTypeParams& type, double sampleRate) noexcept
{
    for (size_t i = 0; i < numLines; ++i)
    {
        lineBaseDelay[i] = (float) ((double) type.lineDelayMs[i] * sampleRate / 1000.0);
        lfoIncrement[i] = (float) ((double) TailLines::table[i].modRateRatio * (double) type.modRateHz / sampleRate);

        const auto apDelay = (int32_t) std::round ((double) TailLines::table[i].loopAllpassDelayMs * sampleRate / 1000.0);
        allpassDelay[i] = std::clamp (apDelay, (int32_t) 1, (int32_t) allpassMask);
    }

    std::fill (lines.begin(), lines.end(), 0.0f);
    std::fill (allpassBuffer.begin(), allpassBuffer.end(), 0.0f);
    writeIndex = 0;
    allpassWriteIndex = 0;

    for (auto* state : { &lowX1, &lowX2, &lowY1, &lowY2, &highX1, &highX2, &highY1, &highY2 })
        state->fill (0.0f);

    modDepth = (float) ((double) type.modDepthMs * sampleRate / 1000.0);
    allpassGain = type.loopAllpassGain;
    toneL = 0.0f;
    toneR = 0.0f;
}
