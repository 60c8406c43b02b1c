#include "TailNetwork.h"

#include "LfoPhase.h"
#include "PowerOfTwo.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double longestLineMs = 110.55; // 73.7 ms at the size factor 1.5
constexpr double modulationMarginMs = 0.5;
constexpr double longestAllpassMs = 12.0;
} // namespace

void TailNetwork::prepare (double sampleRate, DelayMemory& memory)
{
    lineLength = PowerOfTwo::atLeast ((uint32_t) std::ceil (sampleRate * longestLineMs / 1000.0 + sampleRate * modulationMarginMs / 1000.0) + 16u);
    lineMask = lineLength - 1u;

    for (auto& line : lines)
        line = memory.take (lineLength + guardSamples);

    loopAllpasses.prepare (PowerOfTwo::atLeast ((uint32_t) std::ceil (sampleRate * longestAllpassMs / 1000.0) + 8u), memory);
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
    std::array<int32_t, numLines> allpassDelays{};

    for (size_t i = 0; i < numLines; ++i)
    {
        lineBaseDelay[i] = (float) ((double) type.lineDelayMs[i] * sampleRate / 1000.0);
        lfoIncrement[i] = (float) ((double) TailLines::table[i].modRateRatio * (double) type.modRateHz / sampleRate);

        allpassDelays[i] = (int32_t) std::round ((double) TailLines::table[i].loopAllpassDelayMs * sampleRate / 1000.0);
    }

    for (auto* line : lines)
        if (line != nullptr) // before prepare there are no lines yet
            std::fill_n (line, lineLength + guardSamples, 0.0f);

    writeIndex = 0;
    loopAllpasses.setup (allpassDelays, type.loopAllpassGain);

    shelves = ShelfStates{};
    modDepth = (float) ((double) type.modDepthMs * sampleRate / 1000.0);

    // Sample k of a run reads back to k + 1 - n samples from the run's first write, n the
    // whole part of the shortest modulated delay: so n >= k + 2 keeps every read on samples
    // written before the run. Two samples spare for the rounding of the delay.
    const float shortest = *std::min_element (lineBaseDelay.begin(), lineBaseDelay.end()) * type.sizeScaleMin - modDepth;
    readAheadLimit = std::clamp ((int) shortest - 3, 1, maxRun);
    toneL = 0.0f;
    toneR = 0.0f;
}

void TailNetwork::skip (int count) noexcept
{
    if (count <= 0)
        return;

    for (size_t i = 0; i < numLines; ++i)
        lfoPhase[i] = LfoPhase::skip (lfoPhase[i], lfoIncrement[i], (uint32_t) count);

    if (coeffRamping)
        for (int k = 0; k < count; ++k)
            stepCoefficients();

    writeIndex += (uint32_t) count;
}

void TailNetwork::silenceStates() noexcept
{
    shelves = ShelfStates{};
    toneL = 0.0f;
    toneR = 0.0f;
}

float TailNetwork::stateMagnitude() const noexcept
{
    // Lane by lane, so that the sum vectorises: the engine asks after every run.
    Lines sum{};

    for (const Lines* states : {&shelves.lowX1, &shelves.lowX2, &shelves.lowY1, &shelves.lowY2, &shelves.highY1, &shelves.highY2})
        for (size_t i = 0; i < numLines; ++i)
            sum[i] += std::fabs ((*states)[i]);

    float total = std::fabs (toneL) + std::fabs (toneR);

    for (float lane : sum)
        total += lane;

    return total;
}
