#pragma once

// The per-sample step of TailNetwork, inline for the engine's sample loop. Included at the
// end of TailNetwork.h.

inline void TailNetwork::process (float diffusedL, float diffusedR, float earlyL, float earlyR, float sizeScale,
                                  float lateLevel, float lateGain) noexcept
{
    ReadPositions positions;
    advanceModulation (sizeScale, positions);

    Neighbours around;
    readNeighbours (positions, around);

    Lines shaped;
    interpolateAndShape (positions, around, shaped);

    // Loop allpasses.
    AllpassBank::Values delayed, stored;
    Lines mixed;
    loopAllpasses.readDelayed (delayed);
    const float apGain = loopAllpasses.getGain();

    for (size_t i = 0; i < numLines; ++i)
        mixed[i] = DspKernels::allpassStep (shaped[i], delayed[i], apGain, stored[i]);

    loopAllpasses.writeAndAdvance (stored);

    if (coeffRamping)
        stepCoefficients();

    Hadamard8::inPlace (mixed);
    writeLines (mixed, diffusedL, diffusedR);

    // Late outputs from the raw taps, before gain and filters, so the first arrival of each
    // line is heard unfiltered.
    const float rawL = injectionGain * signedSum (taps, TailLines::leftOutSigns) * lateLevel * lateGain + earlyL;
    const float rawR = injectionGain * signedSum (taps, TailLines::rightOutSigns) * lateLevel * lateGain + earlyR;
    toneL += (rawL - toneL) * toneCoeff;
    toneR += (rawR - toneR) * toneCoeff;
}

// Modulated read positions. The LFO is a parabolic sine: close enough for a slow chorus of
// the delay times and free of library calls; written without branches so the loop vectorises.
inline void TailNetwork::advanceModulation (float sizeScale, ReadPositions& positions) noexcept
{
    const float depth = modDepth;

    for (size_t i = 0; i < numLines; ++i)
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
        positions.whole[i] = (uint32_t) truncated;
        positions.fraction[i] = d - (float) truncated;
    }
}

// The four neighbours of each read position lie next to each other in the line (the guard
// samples past its end keep them from wrapping).
inline void TailNetwork::readNeighbours (const ReadPositions& positions, Neighbours& around) const noexcept
{
    const uint32_t mask = lineMask;
    const uint32_t w = writeIndex;

#if VELMOR_SSE2
    // Four lines at a time: one 16-byte load per line, transposed into one register per neighbour.
    for (size_t i = 0; i < numLines; i += 4)
    {
        __m128 q0 = _mm_loadu_ps (lines[i + 0] + ((w - positions.whole[i + 0] - 2u) & mask));
        __m128 q1 = _mm_loadu_ps (lines[i + 1] + ((w - positions.whole[i + 1] - 2u) & mask));
        __m128 q2 = _mm_loadu_ps (lines[i + 2] + ((w - positions.whole[i + 2] - 2u) & mask));
        __m128 q3 = _mm_loadu_ps (lines[i + 3] + ((w - positions.whole[i + 3] - 2u) & mask));
        _MM_TRANSPOSE4_PS (q0, q1, q2, q3);
        _mm_storeu_ps (around.y2.data() + i, q0);
        _mm_storeu_ps (around.y1.data() + i, q1);
        _mm_storeu_ps (around.y0.data() + i, q2);
        _mm_storeu_ps (around.ym1.data() + i, q3);
    }
#else
    for (size_t i = 0; i < numLines; ++i)
    {
        const float* quad = lines[i] + ((w - positions.whole[i] - 2u) & mask);
        around.y2[i] = quad[0];
        around.y1[i] = quad[1];
        around.y0[i] = quad[2];
        around.ym1[i] = quad[3];
    }
#endif
}

// Cubic read, then the line gain and the two shelves (direct form I).
inline void TailNetwork::interpolateAndShape (const ReadPositions& positions, const Neighbours& around, Lines& shaped) noexcept
{
    const auto& c = coeffCurrent;

    for (size_t i = 0; i < numLines; ++i)
    {
        const float tap = DspKernels::cubicRead (around.ym1[i], around.y0[i], around.y1[i], around.y2[i], positions.fraction[i]);
        taps[i] = tap;

        const float z = tap * c[lineGain][i];
        const float v = c[lowB0][i] * z + c[lowB1][i] * lowX1[i] + c[lowB2][i] * lowX2[i] - c[lowA1][i] * lowY1[i] - c[lowA2][i] * lowY2[i];
        lowX2[i] = lowX1[i];
        lowX1[i] = z;
        lowY2[i] = lowY1[i];
        lowY1[i] = v;

        const float h = c[highB0][i] * v + c[highB1][i] * highX1[i] + c[highB2][i] * highX2[i] - c[highA1][i] * highY1[i] - c[highA2][i] * highY2[i];
        highX2[i] = highX1[i];
        highX1[i] = v;
        highY2[i] = highY1[i];
        highY1[i] = h;
        shaped[i] = h;
    }
}

inline void TailNetwork::stepCoefficients() noexcept
{
    for (size_t k = 0; k < numCoefficients; ++k)
        for (size_t i = 0; i < numLines; ++i)
            coeffCurrent[k][i] += coeffStep[k][i];
}

// Feedback plus the diffused input with its sign patterns, written at the common write index.
inline void TailNetwork::writeLines (const Lines& mixed, float diffusedL, float diffusedR) noexcept
{
    Lines feedback;

    for (size_t i = 0; i < numLines; ++i)
        feedback[i] = mixed[i] + injectionGain * (TailLines::leftInSigns[i] * diffusedL + TailLines::rightInSigns[i] * diffusedR);

    const uint32_t writePosition = writeIndex & lineMask;

    for (size_t i = 0; i < numLines; ++i)
        lines[i][writePosition] = feedback[i];

    if (writePosition < guardSamples)
        for (size_t i = 0; i < numLines; ++i)
            lines[i][writePosition + lineLength] = feedback[i];

    ++writeIndex;
}

inline float TailNetwork::signedSum (const Lines& values, const Lines& signs) noexcept
{
#if VELMOR_SSE2
    const __m128 lanes = _mm_add_ps (_mm_mul_ps (_mm_loadu_ps (values.data()), _mm_loadu_ps (signs.data())),
                                     _mm_mul_ps (_mm_loadu_ps (values.data() + 4), _mm_loadu_ps (signs.data() + 4)));
    const __m128 pairs = _mm_add_ps (lanes, _mm_movehl_ps (lanes, lanes));
    return _mm_cvtss_f32 (_mm_add_ss (pairs, _mm_shuffle_ps (pairs, pairs, _MM_SHUFFLE (1, 1, 1, 1))));
#else
    float lanes[4];

    for (size_t j = 0; j < 4; ++j)
        lanes[j] = values[j] * signs[j] + values[j + 4] * signs[j + 4];

    return (lanes[0] + lanes[2]) + (lanes[1] + lanes[3]);
#endif
}
