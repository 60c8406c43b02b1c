#pragma once

// The early reflections while the pre-delay or the size glides, inline for the engine's
// sample loop. Included at the end of EarlyReflections.h.

inline void EarlyReflections::processGlidingRun (const PreDelay& lines, const float* preDelaySamples,
                                                 const float* timeScales, int count, float* earlyL,
                                                 float* earlyR) const noexcept
{
    int n = 0;

#if VELMOR_SSE2
    for (; n + 4 <= count; n += 4)
        processFour (lines, (uint32_t) n, preDelaySamples + n, timeScales + n, earlyL + n, earlyR + n);
#endif

    for (; n < count; ++n)
    {
        Positions positions;
        locateScaled (preDelaySamples[n], timeScales[n], positions);
        processAhead (lines, (uint32_t) n, positions, earlyL[n], earlyR[n]);
    }
}

#if VELMOR_SSE2
// Four consecutive samples side by side, tap after tap: the same operations in the same order
// as locateScaled() and processAhead() per sample. Only the reads go one by one.
inline void EarlyReflections::processFour (const PreDelay& lines, uint32_t offset, const float* preDelaySamples,
                                           const float* timeScales, float* earlyL, float* earlyR) const noexcept
{
    const __m128 preDelay = _mm_loadu_ps (preDelaySamples);
    const __m128 timeScale = _mm_loadu_ps (timeScales);

    // The write index of each sample, less the one sample that the older of a pair lies behind.
    const __m128i newest = _mm_add_epi32 (_mm_set1_epi32 ((int32_t) (lines.getWriteIndex() + offset - 1u)),
                                          _mm_setr_epi32 (0, 1, 2, 3));
    const __m128i mask = _mm_set1_epi32 ((int32_t) lines.getMask());
    __m128 sumL = _mm_setzero_ps();
    __m128 sumR = _mm_setzero_ps();

    for (size_t i = 0; i < numTaps; ++i)
    {
        const __m128 position = _mm_add_ps (_mm_mul_ps (timeScale, _mm_set1_ps (EarlyTaps::timeMs[i])), preDelay);
        const __m128i whole = _mm_cvttps_epi32 (position);
        const __m128 fraction = _mm_sub_ps (position, _mm_cvtepi32_ps (whole));

        alignas (16) uint32_t start[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (start), _mm_and_si128 (_mm_sub_epi32 (newest, whole), mask));
        const float* line = EarlyTaps::table[i].fromLeft ? lines.left() : lines.right();
        const __m128 a = _mm_setr_ps (line[start[0] + 1], line[start[1] + 1], line[start[2] + 1], line[start[3] + 1]);
        const __m128 b = _mm_setr_ps (line[start[0]], line[start[1]], line[start[2]], line[start[3]]);

        const __m128 value = _mm_mul_ps (_mm_add_ps (a, _mm_mul_ps (_mm_sub_ps (b, a), fraction)), _mm_set1_ps (EarlyTaps::gain[i]));
        sumL = _mm_add_ps (sumL, _mm_mul_ps (_mm_set1_ps (EarlyTaps::toLeft[i]), value));
        sumR = _mm_add_ps (sumR, _mm_mul_ps (_mm_set1_ps (EarlyTaps::toRight[i]), value));
    }

    _mm_storeu_ps (earlyL, _mm_mul_ps (sumL, _mm_set1_ps (outputLevel)));
    _mm_storeu_ps (earlyR, _mm_mul_ps (sumR, _mm_set1_ps (outputLevel)));
}
#endif
