#pragma once

#include "Simd.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The normalised 8 x 8 Hadamard matrix as an in-place butterfly (natural order, spans 1, 2
// and 4): every output hears every input with equal weight, and the 1 / sqrt 8 scale keeps
// energy, so the feedback loop neither gains nor loses level through the mixing. 24 additions
// and 8 multiplications.
struct Hadamard8
{
    static constexpr float scale = 0.35355338f; // 1 / sqrt 8

    // The butterfly one pair at a time: the reference the SSE2 version is held against.
    static void inPlaceScalar (std::array<float, 8>& a) noexcept
    {
        for (std::size_t span = 1; span < 8; span *= 2)
            for (std::size_t start = 0; start < 8; start += 2 * span)
                for (std::size_t j = start; j < start + span; ++j)
                {
                    const float sum = a[j] + a[j + span];
                    const float difference = a[j] - a[j + span];
                    a[j] = sum;
                    a[j + span] = difference;
                }

        for (auto& x : a)
            x *= scale;
    }

    static void inPlace (std::array<float, 8>& a) noexcept
    {
#if VELMOR_SSE2
        // Four values per register, the same additions and subtractions as the scalar
        // butterfly (x - y is exactly x + (-y)), so the result is the same to the bit.
        const __m128 negateOdd = _mm_castsi128_ps (_mm_set_epi32 (INT32_MIN, 0, INT32_MIN, 0));
        const __m128 negateHigh = _mm_castsi128_ps (_mm_set_epi32 (INT32_MIN, INT32_MIN, 0, 0));
        __m128 lo = _mm_loadu_ps (a.data());
        __m128 hi = _mm_loadu_ps (a.data() + 4);

        // span 1: (x0 + x1, x0 - x1, x2 + x3, x2 - x3)
        lo = _mm_add_ps (_mm_shuffle_ps (lo, lo, _MM_SHUFFLE (2, 2, 0, 0)),
                         _mm_xor_ps (_mm_shuffle_ps (lo, lo, _MM_SHUFFLE (3, 3, 1, 1)), negateOdd));
        hi = _mm_add_ps (_mm_shuffle_ps (hi, hi, _MM_SHUFFLE (2, 2, 0, 0)),
                         _mm_xor_ps (_mm_shuffle_ps (hi, hi, _MM_SHUFFLE (3, 3, 1, 1)), negateOdd));

        // span 2: (x0 + x2, x1 + x3, x0 - x2, x1 - x3)
        lo = _mm_add_ps (_mm_shuffle_ps (lo, lo, _MM_SHUFFLE (1, 0, 1, 0)),
                         _mm_xor_ps (_mm_shuffle_ps (lo, lo, _MM_SHUFFLE (3, 2, 3, 2)), negateHigh));
        hi = _mm_add_ps (_mm_shuffle_ps (hi, hi, _MM_SHUFFLE (1, 0, 1, 0)),
                         _mm_xor_ps (_mm_shuffle_ps (hi, hi, _MM_SHUFFLE (3, 2, 3, 2)), negateHigh));

        // span 4
        const __m128 s = _mm_set1_ps (scale);
        _mm_storeu_ps (a.data(), _mm_mul_ps (_mm_add_ps (lo, hi), s));
        _mm_storeu_ps (a.data() + 4, _mm_mul_ps (_mm_sub_ps (lo, hi), s));
#else
        inPlaceScalar (a);
#endif
    }

#if VELMOR_AVX2
    // inPlace() on all eight values in one register, the same operations.
    VELMOR_AVX2_TARGET static __m256 inPlaceAvx2 (__m256 a) noexcept
    {
        const __m256 negateOdd = _mm256_castsi256_ps (_mm256_set_epi32 (INT32_MIN, 0, INT32_MIN, 0, INT32_MIN, 0, INT32_MIN, 0));
        const __m256 negateHigh = _mm256_castsi256_ps (_mm256_set_epi32 (INT32_MIN, INT32_MIN, 0, 0, INT32_MIN, INT32_MIN, 0, 0));
        const __m256 negateUpperHalf = _mm256_castsi256_ps (_mm256_set_epi32 (INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, 0, 0, 0, 0));

        a = _mm256_add_ps (_mm256_shuffle_ps (a, a, _MM_SHUFFLE (2, 2, 0, 0)),
                           _mm256_xor_ps (_mm256_shuffle_ps (a, a, _MM_SHUFFLE (3, 3, 1, 1)), negateOdd));
        a = _mm256_add_ps (_mm256_shuffle_ps (a, a, _MM_SHUFFLE (1, 0, 1, 0)),
                           _mm256_xor_ps (_mm256_shuffle_ps (a, a, _MM_SHUFFLE (3, 2, 3, 2)), negateHigh));

        // span 4: (lo + hi, lo - hi)
        const __m256 sum = _mm256_add_ps (_mm256_permute2f128_ps (a, a, 0x00),
                                          _mm256_xor_ps (_mm256_permute2f128_ps (a, a, 0x11), negateUpperHalf));
        return _mm256_mul_ps (sum, _mm256_set1_ps (scale));
    }
#endif
};
