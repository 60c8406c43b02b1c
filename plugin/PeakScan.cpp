#include "PeakScan.h"


#include <algorithm>
#include <cmath>

namespace PeakScan
{
namespace
{
// A NaN fails the comparison and reads as the ceiling.
inline float clampedMagnitude (float sample, float ceiling) noexcept
{
    const float magnitude = std::fabs (sample);
    return magnitude <= ceiling ? magnitude : ceiling;
}
} // namespace

float peakReference (const float* samples, int count, float ceiling) noexcept
{
    float result = 0.0f;

    for (int i = 0; i < count; ++i)
        result = std::max (result, clampedMagnitude (samples[i], ceiling));

    return result;
}

#if VELMOR_SSE2
namespace
{
// The largest of the four lanes.
inline float largestLane (__m128 lanes) noexcept
{
    const __m128 pairs = _mm_max_ps (lanes, _mm_movehl_ps (lanes, lanes));
    return _mm_cvtss_f32 (_mm_max_ss (pairs, _mm_shuffle_ps (pairs, pairs, _MM_SHUFFLE (1, 1, 1, 1))));
}
} // namespace
#endif

float peakSse2 (const float* samples, int count, float ceiling) noexcept
{
    int i = 0;
    float result = 0.0f;

#if VELMOR_SSE2
    // MINPS gives its second operand when either is NaN, so min (|x|, ceiling) is the clamped
    // magnitude of every sample, NaN included; the maximum of exact values is exact in any
    // order, so the lanes give the reference's bits. Two accumulators keep the loop from
    // waiting on one chain of maxima.
    const __m128 magnitudeMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    const __m128 limit = _mm_set1_ps (ceiling);
    __m128 peakA = _mm_setzero_ps(), peakB = _mm_setzero_ps();

    for (; i + 8 <= count; i += 8)
    {
        const __m128 a = _mm_and_ps (_mm_loadu_ps (samples + i), magnitudeMask);
        const __m128 b = _mm_and_ps (_mm_loadu_ps (samples + i + 4), magnitudeMask);
        peakA = _mm_max_ps (peakA, _mm_min_ps (a, limit));
        peakB = _mm_max_ps (peakB, _mm_min_ps (b, limit));
    }

    result = largestLane (_mm_max_ps (peakA, peakB));
#endif

    for (; i < count; ++i)
        result = std::max (result, clampedMagnitude (samples[i], ceiling));

    return result;
}

#if VELMOR_AVX2
// The same operations eight lanes to a register, so the same bits.
VELMOR_AVX2_TARGET float peakAvx2 (const float* samples, int count, float ceiling) noexcept
{
    const __m256 magnitudeMask = _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff));
    const __m256 limit = _mm256_set1_ps (ceiling);
    __m256 peakA = _mm256_setzero_ps(), peakB = _mm256_setzero_ps();
    int i = 0;

    for (; i + 16 <= count; i += 16)
    {
        const __m256 a = _mm256_and_ps (_mm256_loadu_ps (samples + i), magnitudeMask);
        const __m256 b = _mm256_and_ps (_mm256_loadu_ps (samples + i + 8), magnitudeMask);
        peakA = _mm256_max_ps (peakA, _mm256_min_ps (a, limit));
        peakB = _mm256_max_ps (peakB, _mm256_min_ps (b, limit));
    }

    const __m256 both = _mm256_max_ps (peakA, peakB);
    float result = largestLane (_mm_max_ps (_mm256_castps256_ps128 (both), _mm256_extractf128_ps (both, 1)));

    for (; i < count; ++i)
        result = std::max (result, clampedMagnitude (samples[i], ceiling));

    return result;
}
#endif

float peak (const float* samples, int count, float ceiling) noexcept
{
#if VELMOR_AVX2
    if (Simd::hasAvx2())
        return peakAvx2 (samples, count, ceiling);
#endif
    return peakSse2 (samples, count, ceiling);
}
} // namespace PeakScan
