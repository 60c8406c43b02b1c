#pragma once

#include "AllpassBank.h"
#include "Hadamard8.h"
#include "VerbTypeParams.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>
#include <xmmintrin.h>

// The fixed per-line constants of the tail network, shared by all types.
struct TailLineConstants
{
    float loopAllpassDelayMs;
    float modRateRatio;
    float leftInSign;
    float rightInSign;
    float leftOutSign;
    float rightOutSign;
};

namespace TailLines
{
// clang-format off
// The sign patterns make the two inputs reach the lines decorrelated and the two outputs
// hear different mixtures of the lines, which gives the tail its width.
static constexpr std::array<TailLineConstants, 8> table {{
    // allpassMs modRatio inL    inR    outL   outR
    { 1.31f,     0.29f,   +1.0f, +1.0f, +1.0f, +1.0f },
    { 1.73f,     0.37f,   -1.0f, +1.0f, -1.0f, -1.0f },
    { 2.11f,     0.41f,   +1.0f, -1.0f, -1.0f, +1.0f },
    { 2.39f,     0.53f,   -1.0f, -1.0f, +1.0f, -1.0f },
    { 2.87f,     0.61f,   +1.0f, +1.0f, +1.0f, -1.0f },
    { 3.13f,     0.67f,   -1.0f, +1.0f, -1.0f, +1.0f },
    { 3.71f,     0.79f,   +1.0f, -1.0f, -1.0f, -1.0f },
    { 4.19f,     0.89f,   -1.0f, -1.0f, +1.0f, +1.0f },
}};
// clang-format on

// One column of the table as an array of eight, for the vectorised loops.
constexpr std::array<float, 8> column (float TailLineConstants::*field)
{
    std::array<float, 8> values{};

    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = table[i].*field;

    return values;
}

inline constexpr std::array<float, 8> leftInSigns = column (&TailLineConstants::leftInSign);
inline constexpr std::array<float, 8> rightInSigns = column (&TailLineConstants::rightInSign);
inline constexpr std::array<float, 8> leftOutSigns = column (&TailLineConstants::leftOutSign);
inline constexpr std::array<float, 8> rightOutSigns = column (&TailLineConstants::rightOutSign);
} // namespace TailLines

// The late reverberation: eight modulated delay lines, each followed by a gain, a low shelf,
// a high shelf and an allpass, mixed by the Hadamard matrix and fed back. Every per-line
// quantity is kept as an array of eight (structure of arrays) so that the per-sample loops
// over the lines vectorise.
class TailNetwork
{
public:
    static constexpr int numLines = 8;
    static constexpr int numCoefficients = 11; // gain, low shelf b0 b1 b2 a1 a2, high shelf b0 b1 b2 a1 a2
    using Lines = std::array<float, numLines>;
    using Coefficients = std::array<Lines, numCoefficients>;

    static constexpr float injectionGain = Hadamard8::scale;

    void prepare (double sampleRate, DelayMemory& memory);

    // Loads a type: line lengths, modulation rates, loop allpasses. The lines start silent;
    // the LFO phases run on so a type change does not restart the modulation.
    void setupType (const VerbTypeParams& type, double sampleRate) noexcept;

    void resetLfoPhases() noexcept;

    // One sample. `diffusedL/R` feed the lines, `earlyL/R` are the already scaled early
    // reflections; the result is the tone-filtered wet pair in toneL and toneR.
    void process (float diffusedL, float diffusedR, float earlyL, float earlyR, float sizeScale, float lateLevel,
                  float lateGain) noexcept;

    // The loop length of a line in samples at a size scale: delay line plus loop allpass.
    double loopLengthSamples (int line, double sizeScale) const noexcept
    {
        return (double) lineBaseDelay[(size_t) line] * sizeScale + (double) loopAllpasses.getDelay ((size_t) line);
    }

    // Coefficients: the design writes `target`; `current` steps towards it per sample.
    Coefficients coeffCurrent{};
    Coefficients coeffTarget{};
    Coefficients coeffStep{};
    bool coeffRamping = false;

    float toneCoeff = 1.0f;
    float toneL = 0.0f;
    float toneR = 0.0f;

    Lines lineBaseDelay{}; // samples
    Lines lfoPhase{};      // cycles
    Lines lfoIncrement{};  // cycles per sample
    float modDepth = 0.0f; // samples

    // The raw line outputs of the last sample (the late outputs are summed from these).
    Lines taps{};

    const AllpassBank& getLoopAllpasses() const noexcept { return loopAllpasses; }

private:
    // (a0 + a2) + (a1 + a3)
    static float horizontalSum (__m128 a) noexcept
    {
        const __m128 pairs = _mm_add_ps (a, _mm_movehl_ps (a, a));
        return _mm_cvtss_f32 (_mm_add_ss (pairs, _mm_shuffle_ps (pairs, pairs, _MM_SHUFFLE (1, 1, 1, 1))));
    }

    // Direct-form-I states of the two shelves, per line.
    Lines lowX1{}, lowX2{}, lowY1{}, lowY2{};
    Lines highX1{}, highX2{}, highY1{}, highY2{};

    // Eight lines in the engine's DelayMemory. Each keeps a copy of its first three samples
    // just past its end, so the four neighbours of a cubic read never wrap.
    std::array<float*, numLines> lines{};
    uint32_t lineLength = 0;
    uint32_t lineMask = 0;
    uint32_t writeIndex = 0; // unsigned: wraps cleanly after hours of audio
    static constexpr uint32_t guardSamples = 3;

    AllpassBank loopAllpasses;
};

inline void TailNetwork::process (float diffusedL, float diffusedR, float earlyL, float earlyR, float sizeScale,
                                  float lateLevel, float lateGain) noexcept
{
    constexpr size_t n = numLines;
    Lines fraction;
    std::array<uint32_t, numLines> whole;

    // Modulated read positions. The LFO is a parabolic sine: close enough for a slow
    // chorus of the delay times and free of library calls; written without branches so
    // the loop vectorises.
    const float depth = modDepth;

    for (size_t i = 0; i < n; ++i)
    {
        float phase = lfoPhase[i] + lfoIncrement[i];
        const float wrap = phase >= 1.0f ? 1.0f : 0.0f;
        phase -= wrap;
        lfoPhase[i] = phase;

        const float u = 2.0f * phase - 1.0f;
        float y = 4.0f * u * (1.0f - std::fabs (u));
        y = y + 0.225f * (y * std::fabs (y) - y);

        const float d = lineBaseDelay[i] * sizeScale - y * depth;
        const auto truncated = (int32_t) d;
        whole[i] = (uint32_t) truncated;
        fraction[i] = d - (float) truncated;
    }

    // The four neighbours of each read position: one 16-byte load per line.
    Lines ym1, y0, y1, y2;
    const uint32_t mask = lineMask;
    const uint32_t w = writeIndex;

    // Four lines at a time: their four quads, transposed into one register per neighbour.
    for (size_t i = 0; i < n; i += 4)
    {
        __m128 q0 = _mm_loadu_ps (lines[i + 0] + ((w - whole[i + 0] - 2u) & mask));
        __m128 q1 = _mm_loadu_ps (lines[i + 1] + ((w - whole[i + 1] - 2u) & mask));
        __m128 q2 = _mm_loadu_ps (lines[i + 2] + ((w - whole[i + 2] - 2u) & mask));
        __m128 q3 = _mm_loadu_ps (lines[i + 3] + ((w - whole[i + 3] - 2u) & mask));
        _MM_TRANSPOSE4_PS (q0, q1, q2, q3);
        _mm_storeu_ps (y2.data() + i, q0);
        _mm_storeu_ps (y1.data() + i, q1);
        _mm_storeu_ps (y0.data() + i, q2);
        _mm_storeu_ps (ym1.data() + i, q3);
    }

    // Hermite interpolation, then gain and the two shelves (direct form I).
    Lines shaped;
    const auto& gain = coeffCurrent[0];
    const auto& lb0 = coeffCurrent[1];
    const auto& lb1 = coeffCurrent[2];
    const auto& lb2 = coeffCurrent[3];
    const auto& la1 = coeffCurrent[4];
    const auto& la2 = coeffCurrent[5];
    const auto& hb0 = coeffCurrent[6];
    const auto& hb1 = coeffCurrent[7];
    const auto& hb2 = coeffCurrent[8];
    const auto& ha1 = coeffCurrent[9];
    const auto& ha2 = coeffCurrent[10];

    for (size_t i = 0; i < n; ++i)
    {
        const float f = fraction[i];
        const float c1 = 0.5f * (y1[i] - ym1[i]);
        const float c2 = ym1[i] - 2.5f * y0[i] + 2.0f * y1[i] - 0.5f * y2[i];
        const float c3 = 1.5f * (y0[i] - y1[i]) + 0.5f * (y2[i] - ym1[i]);
        const float tap = ((c3 * f + c2) * f + c1) * f + y0[i];
        taps[i] = tap;

        const float z = tap * gain[i];
        const float v = lb0[i] * z + lb1[i] * lowX1[i] + lb2[i] * lowX2[i] - la1[i] * lowY1[i] - la2[i] * lowY2[i];
        lowX2[i] = lowX1[i];
        lowX1[i] = z;
        lowY2[i] = lowY1[i];
        lowY1[i] = v;

        const float h = hb0[i] * v + hb1[i] * highX1[i] + hb2[i] * highX2[i] - ha1[i] * highY1[i] - ha2[i] * highY2[i];
        highX2[i] = highX1[i];
        highX1[i] = v;
        highY2[i] = highY1[i];
        highY1[i] = h;
        shaped[i] = h;
    }

    // Loop allpasses.
    AllpassBank::Values delayed, stored;
    Lines mixed;
    loopAllpasses.readDelayed (delayed);
    const float apGain = loopAllpasses.getGain();

    for (size_t i = 0; i < n; ++i)
    {
        const float q = shaped[i] + apGain * delayed[i];
        stored[i] = q;
        mixed[i] = delayed[i] - apGain * q;
    }

    loopAllpasses.writeAndAdvance (stored);

    if (coeffRamping)
        for (size_t k = 0; k < numCoefficients; ++k)
            for (size_t i = 0; i < n; ++i)
                coeffCurrent[k][i] += coeffStep[k][i];

    Hadamard8::inPlace (mixed);

    // Feedback plus the diffused input with its sign patterns.
    Lines feedback;

    for (size_t i = 0; i < n; ++i)
        feedback[i] = mixed[i] + injectionGain * (TailLines::leftInSigns[i] * diffusedL + TailLines::rightInSigns[i] * diffusedR);

    const uint32_t writePosition = w & mask;

    for (size_t i = 0; i < n; ++i)
        lines[i][writePosition] = feedback[i];

    if (writePosition < guardSamples)
        for (size_t i = 0; i < n; ++i)
            lines[i][writePosition + lineLength] = feedback[i];

    ++writeIndex;

    // Late outputs from the raw taps, before gain and filters, so the first arrival of each
    // line is heard unfiltered.
    // Summed as two registers of four lanes, then across the lanes: the same value on every
    // run, and a few operations instead of sixteen in a row.
    const __m128 tapsLow = _mm_loadu_ps (taps.data());
    const __m128 tapsHigh = _mm_loadu_ps (taps.data() + 4);
    const float sumL = horizontalSum (_mm_add_ps (_mm_mul_ps (tapsLow, _mm_loadu_ps (TailLines::leftOutSigns.data())),
                                                  _mm_mul_ps (tapsHigh, _mm_loadu_ps (TailLines::leftOutSigns.data() + 4))));
    const float sumR = horizontalSum (_mm_add_ps (_mm_mul_ps (tapsLow, _mm_loadu_ps (TailLines::rightOutSigns.data())),
                                                  _mm_mul_ps (tapsHigh, _mm_loadu_ps (TailLines::rightOutSigns.data() + 4))));

    const float rawL = injectionGain * sumL * lateLevel * lateGain + earlyL;
    const float rawR = injectionGain * sumR * lateLevel * lateGain + earlyR;
    toneL += (rawL - toneL) * toneCoeff;
    toneR += (rawR - toneR) * toneCoeff;
}
