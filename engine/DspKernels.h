#pragma once

#include "Simd.h"

#include <cmath>

// The small pieces of maths the engine's stages share. Each stage calls them from its
// sample-by-sample path and from its run path alike, so the two cannot drift apart: the run
// paths only change the order in which samples are visited, never the arithmetic.
namespace DspKernels
{
// Schroeder allpass: with the sample delayed by the line, `delayed`, and the input `x`, the
// line stores v = x + g delayed and the output is delayed - g v. Smears an impulse into a
// dense burst without colouring its spectrum.
inline float allpassStep (float x, float delayed, float gain, float& stored) noexcept
{
    const float v = x + gain * delayed;
    stored = v;
    return delayed - gain * v;
}

// Linear interpolation from the newer sample a towards the older sample b.
inline float linearRead (float a, float b, float fraction) noexcept
{
    return a + (b - a) * fraction;
}

// An early reflection: a linear read at the tap's position, at the tap's level.
inline float tapValue (float a, float b, float fraction, float gain) noexcept
{
    return linearRead (a, b, fraction) * gain;
}

// Four-point cubic (Hermite) interpolation between y0 and y1; ym1 lies one sample before y0
// and y2 one after y1. Smooth enough for a delay that the modulation moves every sample.
inline float cubicRead (float ym1, float y0, float y1, float y2, float fraction) noexcept
{
    const float c1 = 0.5f * (y1 - ym1);
    const float c2 = ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
    const float c3 = 1.5f * (y0 - y1) + 0.5f * (y2 - ym1);
    return ((c3 * fraction + c2) * fraction + c1) * fraction + y0;
}

// A peak follower on a stereo pair: fast attack, slow release. Without branches: on noise the
// signs and the attack/release choice are a coin toss each sample, and mispredicted branches
// cost far more than the arithmetic. (A -0 input gives the same envelope as +0.)
inline float envelopeStep (float envelope, float left, float right, float attack, float release) noexcept
{
#if VELMOR_SSE2
    const __m128 signBit = _mm_set_ss (-0.0f);
    const __m128 env = _mm_set_ss (envelope);
    const __m128 peak = _mm_max_ss (_mm_andnot_ps (signBit, _mm_set_ss (left)), _mm_andnot_ps (signBit, _mm_set_ss (right)));
    const __m128 rising = _mm_cmpgt_ss (peak, env);
    const __m128 coefficient = _mm_or_ps (_mm_and_ps (rising, _mm_set_ss (attack)), _mm_andnot_ps (rising, _mm_set_ss (release)));
    return _mm_cvtss_f32 (_mm_add_ss (env, _mm_mul_ss (_mm_sub_ss (peak, env), coefficient)));
#else
    const float absL = std::fabs (left);
    const float absR = std::fabs (right);
    const float peak = absL > absR ? absL : absR;
    return envelope + (peak - envelope) * (peak > envelope ? attack : release);
#endif
}
} // namespace DspKernels
