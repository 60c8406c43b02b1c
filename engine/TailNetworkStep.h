#pragma once

// The sample loop of TailNetwork, inline for the engine. Included at the end of TailNetwork.h.
//
// A run is done in two passes. The reads of the lines (modulation, cubic interpolation) and
// the late outputs depend only on what earlier runs wrote, so the first pass does them for
// every sample of the run. The second pass is the feedback loop proper: gain, shelves,
// allpass, matrix and the writes, sample by sample. The loop's chain from one sample to the
// next then holds only the filters, and a sample's reads never wait for its neighbours'
// arithmetic. Each sample gets the same operations in the same order as in a one-pass loop.

#include <algorithm>

template <bool avx2, typename Alongside>
inline void TailNetwork::processRun (const float* diffusedL, const float* diffusedR, const float* earlyL,
                                     const float* earlyR, const float* sizeScale, int count, float lateLevel,
                                     float lateGain, float* wetL, float* wetR, Alongside&& alongside) noexcept
{
    RunTaps run;

    for (int start = 0; start < count; start += readAheadLimit)
    {
        const int n = std::min (readAheadLimit, count - start);
#if VELMOR_AVX2
        if constexpr (avx2)
            readRunAvx2 (sizeScale + start, earlyL + start, earlyR + start, n, lateLevel, lateGain, run);
        else
#endif
            readRun (sizeScale + start, earlyL + start, earlyR + start, n, lateLevel, lateGain, run);

#if VELMOR_AVX2
        if constexpr (avx2)
        {
            feedbackRunAvx2 (run, diffusedL + start, diffusedR + start, n, wetL + start, wetR + start,
                             [&] (int k) { alongside (start + k); });
            continue;
        }
#endif

        float tL = toneL, tR = toneR;
        const float tc = toneCoeff;

        for (int k = 0; k < n; ++k)
        {
            Lines shaped;
            shape (coeffCurrent, run.taps[k], shelves, shaped);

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
            writeLines (mixed, diffusedL[start + k], diffusedR[start + k]);

            tL += (run.rawL[k] - tL) * tc;
            tR += (run.rawR[k] - tR) * tc;
            wetL[start + k] = tL;
            wetR[start + k] = tR;

            alongside (start + k);
        }

        toneL = tL;
        toneR = tR;
    }
}

#if VELMOR_SSE2
// advanceModulation(), readNeighbours() and the cubic read for four lines in registers, with
// the same operations in the same order as the portable code.
struct TailNetwork::ModulationQuad
{
    const size_t first;
    const __m128 increment, baseDelay;
    __m128 phase;

    ModulationQuad (const TailNetwork& tail, size_t firstLine) noexcept
        : first (firstLine)
        , increment (_mm_loadu_ps (tail.lfoIncrement.data() + firstLine))
        , baseDelay (_mm_loadu_ps (tail.lineBaseDelay.data() + firstLine))
        , phase (_mm_loadu_ps (tail.lfoPhase.data() + firstLine))
    {
    }

    // The raw taps of the four lines for line length factor `scale`, write index `w`.
    __m128 tap (const TailNetwork& tail, __m128 scale, uint32_t w) noexcept
    {
        const __m128 one = _mm_set1_ps (1.0f);
        const __m128 signBit = _mm_set1_ps (-0.0f);

        phase = _mm_add_ps (phase, increment);
        phase = _mm_sub_ps (phase, _mm_and_ps (_mm_cmpge_ps (phase, one), one));

        const __m128 u = _mm_sub_ps (_mm_mul_ps (_mm_set1_ps (2.0f), phase), one);
        __m128 y = _mm_mul_ps (_mm_mul_ps (_mm_set1_ps (4.0f), u), _mm_sub_ps (one, _mm_andnot_ps (signBit, u)));
        y = _mm_add_ps (y, _mm_mul_ps (_mm_set1_ps (0.225f), _mm_sub_ps (_mm_mul_ps (y, _mm_andnot_ps (signBit, y)), y)));

        const __m128 d = _mm_sub_ps (_mm_mul_ps (baseDelay, scale), _mm_mul_ps (y, _mm_set1_ps (tail.modDepth)));
        const __m128i whole = _mm_cvttps_epi32 (d);
        const __m128 fraction = _mm_sub_ps (d, _mm_cvtepi32_ps (whole));

        // Where each line's four neighbours start, all four indices in one register.
        alignas (16) uint32_t oldest[4];
        const __m128i start = _mm_sub_epi32 (_mm_set1_epi32 ((int32_t) (w - 2u)), whole);
        _mm_store_si128 (reinterpret_cast<__m128i*> (oldest), _mm_and_si128 (start, _mm_set1_epi32 ((int32_t) tail.lineMask)));
        const auto* const* lines = tail.lines.data() + first;

        // One 16-byte load per line, transposed into one register per neighbour.
        __m128 y2 = _mm_loadu_ps (lines[0] + oldest[0]);
        __m128 y1 = _mm_loadu_ps (lines[1] + oldest[1]);
        __m128 y0 = _mm_loadu_ps (lines[2] + oldest[2]);
        __m128 ym1 = _mm_loadu_ps (lines[3] + oldest[3]);
        _MM_TRANSPOSE4_PS (y2, y1, y0, ym1);

        const __m128 half = _mm_set1_ps (0.5f);
        const __m128 c1 = _mm_mul_ps (half, _mm_sub_ps (y1, ym1));
        const __m128 c2 = _mm_sub_ps (_mm_add_ps (_mm_sub_ps (ym1, _mm_mul_ps (_mm_set1_ps (2.5f), y0)), _mm_mul_ps (_mm_set1_ps (2.0f), y1)),
                                      _mm_mul_ps (half, y2));
        const __m128 c3 = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (1.5f), _mm_sub_ps (y0, y1)), _mm_mul_ps (half, _mm_sub_ps (y2, ym1)));
        return _mm_add_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (c3, fraction), c2), fraction), c1), fraction), y0);
    }
};
#endif

#if VELMOR_AVX2
// ModulationQuad for all eight lines in one register: the same operations in the same order,
// so the same bits. Lanes 0-3 hold lines 0-3, lanes 4-7 lines 4-7.
struct TailNetwork::ModulationOct
{
    const __m256 increment, baseDelay;
    __m256 phase;

    VELMOR_AVX2_TARGET explicit ModulationOct (const TailNetwork& tail) noexcept
        : increment (_mm256_loadu_ps (tail.lfoIncrement.data()))
        , baseDelay (_mm256_loadu_ps (tail.lineBaseDelay.data()))
        , phase (_mm256_loadu_ps (tail.lfoPhase.data()))
    {
    }

    // The four samples from `oldest` on, of line i in the low half and of line i + 4 in the high.
    VELMOR_AVX2_TARGET static __m256 neighbours (const TailNetwork& tail, const uint32_t* oldest, size_t i) noexcept
    {
        return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_loadu_ps (tail.lines[i] + oldest[i])),
                                     _mm_loadu_ps (tail.lines[i + 4] + oldest[i + 4]), 1);
    }

    VELMOR_AVX2_TARGET __m256 tap (const TailNetwork& tail, __m256 scale, uint32_t w) noexcept
    {
        const __m256 one = _mm256_set1_ps (1.0f);
        const __m256 signBit = _mm256_set1_ps (-0.0f);

        phase = _mm256_add_ps (phase, increment);
        phase = _mm256_sub_ps (phase, _mm256_and_ps (_mm256_cmp_ps (phase, one, _CMP_GE_OQ), one));

        const __m256 u = _mm256_sub_ps (_mm256_mul_ps (_mm256_set1_ps (2.0f), phase), one);
        __m256 y = _mm256_mul_ps (_mm256_mul_ps (_mm256_set1_ps (4.0f), u), _mm256_sub_ps (one, _mm256_andnot_ps (signBit, u)));
        y = _mm256_add_ps (y, _mm256_mul_ps (_mm256_set1_ps (0.225f), _mm256_sub_ps (_mm256_mul_ps (y, _mm256_andnot_ps (signBit, y)), y)));

        const __m256 d = _mm256_sub_ps (_mm256_mul_ps (baseDelay, scale), _mm256_mul_ps (y, _mm256_set1_ps (tail.modDepth)));
        const __m256i whole = _mm256_cvttps_epi32 (d);
        const __m256 fraction = _mm256_sub_ps (d, _mm256_cvtepi32_ps (whole));

        uint32_t oldest[8];
        const __m256i start = _mm256_sub_epi32 (_mm256_set1_epi32 ((int32_t) (w - 2u)), whole);
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (oldest), _mm256_and_si256 (start, _mm256_set1_epi32 ((int32_t) tail.lineMask)));

        // Each line's four neighbours, lines i and i + 4 in one register, transposed in both
        // halves at once into one register per neighbour.
        const __m256 r0 = neighbours (tail, oldest, 0), r1 = neighbours (tail, oldest, 1);
        const __m256 r2 = neighbours (tail, oldest, 2), r3 = neighbours (tail, oldest, 3);
        const __m256 t0 = _mm256_unpacklo_ps (r0, r1), t1 = _mm256_unpackhi_ps (r0, r1);
        const __m256 t2 = _mm256_unpacklo_ps (r2, r3), t3 = _mm256_unpackhi_ps (r2, r3);
        const __m256 y2 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (1, 0, 1, 0));
        const __m256 y1 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (3, 2, 3, 2));
        const __m256 y0 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (1, 0, 1, 0));
        const __m256 ym1 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (3, 2, 3, 2));

        const __m256 half = _mm256_set1_ps (0.5f);
        const __m256 c1 = _mm256_mul_ps (half, _mm256_sub_ps (y1, ym1));
        const __m256 c2 = _mm256_sub_ps (_mm256_add_ps (_mm256_sub_ps (ym1, _mm256_mul_ps (_mm256_set1_ps (2.5f), y0)), _mm256_mul_ps (_mm256_set1_ps (2.0f), y1)),
                                         _mm256_mul_ps (half, y2));
        const __m256 c3 = _mm256_add_ps (_mm256_mul_ps (_mm256_set1_ps (1.5f), _mm256_sub_ps (y0, y1)), _mm256_mul_ps (half, _mm256_sub_ps (y2, ym1)));
        return _mm256_add_ps (_mm256_mul_ps (_mm256_add_ps (_mm256_mul_ps (_mm256_add_ps (_mm256_mul_ps (c3, fraction), c2), fraction), c1), fraction), y0);
    }
};

// The late outputs of eight samples, in signedSum()'s order of additions: low and high hold
// lines 0-3 and 4-7 of samples j (lower half) and j + 4 (upper half).
VELMOR_AVX2_TARGET inline __m256 TailNetwork::lateOfEight (const __m256* low, const __m256* high, __m256 signsLow, __m256 signsHigh,
                                                          __m256 injection, __m256 level, __m256 gain, const float* early) noexcept
{
    // lanes j + (j + 4), then (0 + 2) and (1 + 3), then the two pairs.
    __m256 lanes[4];

    for (int j = 0; j < 4; ++j)
        lanes[j] = _mm256_add_ps (_mm256_mul_ps (low[j], signsLow), _mm256_mul_ps (high[j], signsHigh));

    const __m256 pairs01 = _mm256_add_ps (_mm256_shuffle_ps (lanes[0], lanes[1], _MM_SHUFFLE (1, 0, 1, 0)),
                                          _mm256_shuffle_ps (lanes[0], lanes[1], _MM_SHUFFLE (3, 2, 3, 2)));
    const __m256 pairs23 = _mm256_add_ps (_mm256_shuffle_ps (lanes[2], lanes[3], _MM_SHUFFLE (1, 0, 1, 0)),
                                          _mm256_shuffle_ps (lanes[2], lanes[3], _MM_SHUFFLE (3, 2, 3, 2)));
    const __m256 sum = _mm256_add_ps (_mm256_shuffle_ps (pairs01, pairs23, _MM_SHUFFLE (2, 0, 2, 0)),
                                      _mm256_shuffle_ps (pairs01, pairs23, _MM_SHUFFLE (3, 1, 3, 1)));
    return _mm256_add_ps (_mm256_mul_ps (_mm256_mul_ps (_mm256_mul_ps (injection, sum), level), gain), _mm256_loadu_ps (early));
}

VELMOR_AVX2_TARGET inline void TailNetwork::readRunAvx2 (const float* sizeScale, const float* earlyL, const float* earlyR,
                                                         int count, float lateLevel, float lateGain, RunTaps& run) noexcept
{
    ModulationOct oct (*this);

    for (int k = 0; k < count; ++k)
        _mm256_storeu_ps (run.taps[k].data(), oct.tap (*this, _mm256_set1_ps (sizeScale[k]), writeIndex + (uint32_t) k));

    _mm256_storeu_ps (lfoPhase.data(), oct.phase);

    // The late pairs eight samples at a time, each sum in signedSum()'s order.
    const __m256 leftSigns = _mm256_loadu_ps (TailLines::leftOutSigns.data());
    const __m256 rightSigns = _mm256_loadu_ps (TailLines::rightOutSigns.data());
    const __m256 leftLow = _mm256_permute2f128_ps (leftSigns, leftSigns, 0x00), leftHigh = _mm256_permute2f128_ps (leftSigns, leftSigns, 0x11);
    const __m256 rightLow = _mm256_permute2f128_ps (rightSigns, rightSigns, 0x00), rightHigh = _mm256_permute2f128_ps (rightSigns, rightSigns, 0x11);
    const __m256 injection = _mm256_set1_ps (injectionGain), level = _mm256_set1_ps (lateLevel), gain = _mm256_set1_ps (lateGain);
    int k = 0;

    for (; k + 8 <= count; k += 8)
    {
        // Samples k + j and k + j + 4 share a register: their lines 0-3 in one, 4-7 in the other.
        __m256 low[4], high[4];

        for (int j = 0; j < 4; ++j)
        {
            const __m256 a = _mm256_loadu_ps (run.taps[k + j].data()), b = _mm256_loadu_ps (run.taps[k + j + 4].data());
            low[j] = _mm256_permute2f128_ps (a, b, 0x20);
            high[j] = _mm256_permute2f128_ps (a, b, 0x31);
        }

        _mm256_storeu_ps (run.rawL + k, lateOfEight (low, high, leftLow, leftHigh, injection, level, gain, earlyL + k));
        _mm256_storeu_ps (run.rawR + k, lateOfEight (low, high, rightLow, rightHigh, injection, level, gain, earlyR + k));
    }

    for (; k < count; ++k)
    {
        run.rawL[k] = injectionGain * signedSum (run.taps[k], TailLines::leftOutSigns) * lateLevel * lateGain + earlyL[k];
        run.rawR[k] = injectionGain * signedSum (run.taps[k], TailLines::rightOutSigns) * lateLevel * lateGain + earlyR[k];
    }
}

// One direct-form-I step of eight biquads, b0 x0 + b1 x1 + b2 x2 - a1 y1 - a2 y2 added left
// to right as shape() adds.
VELMOR_AVX2_TARGET inline __m256 TailNetwork::biquadAvx2 (const float* b0, __m256 x0, const float* b1, __m256 x1, const float* b2,
                                                         __m256 x2, const float* a1, __m256 y1, const float* a2, __m256 y2) noexcept
{
    __m256 sum = _mm256_add_ps (_mm256_mul_ps (_mm256_loadu_ps (b0), x0), _mm256_mul_ps (_mm256_loadu_ps (b1), x1));
    sum = _mm256_add_ps (sum, _mm256_mul_ps (_mm256_loadu_ps (b2), x2));
    sum = _mm256_sub_ps (sum, _mm256_mul_ps (_mm256_loadu_ps (a1), y1));
    return _mm256_sub_ps (sum, _mm256_mul_ps (_mm256_loadu_ps (a2), y2));
}

// The feedback loop of processRun() with the eight lines in one register and the shelves'
// states held in registers over the run: the same operations in the same order as the
// portable loop, so the same bits.
template <typename Alongside>
VELMOR_AVX2_TARGET inline void TailNetwork::feedbackRunAvx2 (const RunTaps& run, const float* diffusedL, const float* diffusedR,
                                                             int count, float* wetL, float* wetR, Alongside&& alongside) noexcept
{
    __m256 lowX1 = _mm256_loadu_ps (shelves.lowX1.data()), lowX2 = _mm256_loadu_ps (shelves.lowX2.data());
    __m256 lowY1 = _mm256_loadu_ps (shelves.lowY1.data()), lowY2 = _mm256_loadu_ps (shelves.lowY2.data());
    __m256 highY1 = _mm256_loadu_ps (shelves.highY1.data()), highY2 = _mm256_loadu_ps (shelves.highY2.data());

    const __m256 leftInSigns = _mm256_loadu_ps (TailLines::leftInSigns.data());
    const __m256 rightInSigns = _mm256_loadu_ps (TailLines::rightInSigns.data());
    const __m256 injection = _mm256_set1_ps (injectionGain);
    const __m256 allpassGain = _mm256_set1_ps (loopAllpasses.getGain());
    float tL = toneL, tR = toneR;
    const float tc = toneCoeff;

    for (int k = 0; k < count; ++k)
    {
        // shape()
        const auto c = [this] (Coefficient row) { return coeffCurrent[row].data(); };
        const __m256 z = _mm256_mul_ps (_mm256_loadu_ps (run.taps[k].data()), _mm256_loadu_ps (c (lineGain)));
        const __m256 lowOut1 = lowY1, lowOut2 = lowY2;
        const __m256 v = biquadAvx2 (c (lowB0), z, c (lowB1), lowX1, c (lowB2), lowX2, c (lowA1), lowOut1, c (lowA2), lowOut2);
        lowX2 = lowX1;
        lowX1 = z;
        lowY2 = lowOut1;
        lowY1 = v;

        const __m256 h = biquadAvx2 (c (highB0), v, c (highB1), lowOut1, c (highB2), lowOut2, c (highA1), highY1, c (highA2), highY2);
        highY2 = highY1;
        highY1 = h;

        // Loop allpasses (DspKernels::allpassStep).
        const __m256 delayed = loopAllpasses.readDelayedAvx2();
        const __m256 stored = _mm256_add_ps (h, _mm256_mul_ps (allpassGain, delayed));
        loopAllpasses.writeAndAdvanceAvx2 (stored);
        __m256 mixed = _mm256_sub_ps (delayed, _mm256_mul_ps (allpassGain, stored));

        if (coeffRamping)
            stepCoefficients();

        mixed = Hadamard8::inPlaceAvx2 (mixed);

        // writeLines()
        const __m256 input = _mm256_add_ps (_mm256_mul_ps (leftInSigns, _mm256_set1_ps (diffusedL[k])),
                                            _mm256_mul_ps (rightInSigns, _mm256_set1_ps (diffusedR[k])));
        Lines feedback;
        _mm256_storeu_ps (feedback.data(), _mm256_add_ps (mixed, _mm256_mul_ps (injection, input)));
        storeFeedback (feedback);

        tL += (run.rawL[k] - tL) * tc;
        tR += (run.rawR[k] - tR) * tc;
        wetL[k] = tL;
        wetR[k] = tR;

        alongside (k);
    }

    toneL = tL;
    toneR = tR;
    _mm256_storeu_ps (shelves.lowX1.data(), lowX1);
    _mm256_storeu_ps (shelves.lowX2.data(), lowX2);
    _mm256_storeu_ps (shelves.lowY1.data(), lowY1);
    _mm256_storeu_ps (shelves.lowY2.data(), lowY2);
    _mm256_storeu_ps (shelves.highY1.data(), highY1);
    _mm256_storeu_ps (shelves.highY2.data(), highY2);
}
#endif

// The taps of `count` samples from the present write index on, and the late pair of each:
// the late outputs come from the raw taps, before gain and filters, so the first arrival of
// each line is heard unfiltered.
inline void TailNetwork::readRun (const float* sizeScale, const float* earlyL, const float* earlyR, int count,
                                  float lateLevel, float lateGain, RunTaps& run) noexcept
{
#if VELMOR_SSE2
    // Four lines to a register, the LFO phases held in registers over the run.
    ModulationQuad quads[2] = {ModulationQuad (*this, 0), ModulationQuad (*this, 4)};

    for (int k = 0; k < count; ++k)
    {
        const __m128 scale = _mm_set1_ps (sizeScale[k]);
        const uint32_t w = writeIndex + (uint32_t) k;
        Lines& taps = run.taps[k];

        for (size_t q = 0; q < 2; ++q)
            _mm_storeu_ps (taps.data() + 4 * q, quads[q].tap (*this, scale, w));

        run.rawL[k] = injectionGain * signedSum (taps, TailLines::leftOutSigns) * lateLevel * lateGain + earlyL[k];
        run.rawR[k] = injectionGain * signedSum (taps, TailLines::rightOutSigns) * lateLevel * lateGain + earlyR[k];
    }

    for (size_t q = 0; q < 2; ++q)
        _mm_storeu_ps (lfoPhase.data() + 4 * q, quads[q].phase);
#else
    for (int k = 0; k < count; ++k)
    {
        ReadPositions positions;
        advanceModulation (sizeScale[k], positions);

        Neighbours around;
        readNeighbours (positions, writeIndex + (uint32_t) k, around);

        Lines& taps = run.taps[k];

        for (size_t i = 0; i < numLines; ++i)
            taps[i] = DspKernels::cubicRead (around.ym1[i], around.y0[i], around.y1[i], around.y2[i], positions.fraction[i]);

        run.rawL[k] = injectionGain * signedSum (taps, TailLines::leftOutSigns) * lateLevel * lateGain + earlyL[k];
        run.rawR[k] = injectionGain * signedSum (taps, TailLines::rightOutSigns) * lateLevel * lateGain + earlyR[k];
    }
#endif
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

// The four neighbours of each read position, behind the write index `w`, lie next to each
// other in the line (the guard samples past its end keep them from wrapping).
inline void TailNetwork::readNeighbours (const ReadPositions& positions, uint32_t w, Neighbours& around) const noexcept
{
    const uint32_t mask = lineMask;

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

// The line gain and the two shelves (direct form I) on the raw taps.
inline void TailNetwork::shape (const Coefficients& c, const Lines& taps, ShelfStates& s, Lines& shaped) noexcept
{
    for (size_t i = 0; i < numLines; ++i)
    {
        const float z = taps[i] * c[lineGain][i];
        const float lowOut1 = s.lowY1[i];
        const float lowOut2 = s.lowY2[i];
        const float v = c[lowB0][i] * z + c[lowB1][i] * s.lowX1[i] + c[lowB2][i] * s.lowX2[i] - c[lowA1][i] * lowOut1 - c[lowA2][i] * lowOut2;
        s.lowX2[i] = s.lowX1[i];
        s.lowX1[i] = z;
        s.lowY2[i] = lowOut1;
        s.lowY1[i] = v;

        // The high shelf's inputs are v and the low shelf's last two outputs.
        const float h = c[highB0][i] * v + c[highB1][i] * lowOut1 + c[highB2][i] * lowOut2 - c[highA1][i] * s.highY1[i] - c[highA2][i] * s.highY2[i];
        s.highY2[i] = s.highY1[i];
        s.highY1[i] = h;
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

    storeFeedback (feedback);
}

// The feedback of every line at the common write index, then one sample on.
inline void TailNetwork::storeFeedback (const Lines& feedback) noexcept
{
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
