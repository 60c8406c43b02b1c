#pragma once

#include "Simd.h"

// LOW CUT: a second-order Butterworth high-pass on the wet path, transposed direct form II.
// Both channels share one set of coefficients.
class LowCutFilter
{
public:
    void reset() noexcept;

    // Designs the high-pass for a corner in Hz (held below 0.45 x the sample rate).
    void design (double sampleRate, double cornerHz) noexcept;

    void process (float& left, float& right) noexcept
    {
        left = processChannel (0, left);
        right = processChannel (1, right);
    }

    // The coefficients and states in registers for a loop over samples, both channels with
    // the same arithmetic per channel as process(): with SSE2 side by side in one register.
    // Hand the states back with finish().
    class Stepper
    {
    public:
        explicit Stepper (LowCutFilter& f) noexcept
#if VELMOR_SSE2
            : vb0 (_mm_set1_ps (f.b0))
            , vb1 (_mm_set1_ps (f.b1))
            , vb2 (_mm_set1_ps (f.b2))
            , va1 (_mm_set1_ps (f.a1))
            , va2 (_mm_set1_ps (f.a2))
            , vs1 (_mm_setr_ps (f.s1[0], f.s1[1], 0.0f, 0.0f))
            , vs2 (_mm_setr_ps (f.s2[0], f.s2[1], 0.0f, 0.0f))
#else
            : filter (f)
#endif
        {
        }

        void step (float left, float right, float& outLeft, float& outRight) noexcept
        {
#if VELMOR_SSE2
            const __m128 x = _mm_unpacklo_ps (_mm_set_ss (left), _mm_set_ss (right));
            const __m128 y = _mm_add_ps (_mm_mul_ps (vb0, x), vs1);
            vs1 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (vb1, x), _mm_mul_ps (va1, y)), vs2);
            vs2 = _mm_sub_ps (_mm_mul_ps (vb2, x), _mm_mul_ps (va2, y));
            outLeft = _mm_cvtss_f32 (y);
            outRight = _mm_cvtss_f32 (_mm_shuffle_ps (y, y, _MM_SHUFFLE (1, 1, 1, 1)));
#else
            outLeft = left;
            outRight = right;
            filter.process (outLeft, outRight);
#endif
        }

        void finish (LowCutFilter& f) const noexcept
        {
#if VELMOR_SSE2
            float state[4];
            _mm_storeu_ps (state, vs1);
            f.s1[0] = state[0];
            f.s1[1] = state[1];
            _mm_storeu_ps (state, vs2);
            f.s2[0] = state[0];
            f.s2[1] = state[1];
#else
            (void) f; // the portable stepper works on the filter itself
#endif
        }

    private:
#if VELMOR_SSE2
        const __m128 vb0, vb1, vb2, va1, va2;
        __m128 vs1, vs2;
#else
        LowCutFilter& filter;
#endif
    };

    // `count` samples of both channels.
    void processRun (const float* left, const float* right, int count, float* outLeft, float* outRight) noexcept
    {
        Stepper stepper (*this);

        for (int n = 0; n < count; ++n)
            stepper.step (left[n], right[n], outLeft[n], outRight[n]);

        stepper.finish (*this);
    }

    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float s1[2] = {0.0f, 0.0f};
    float s2[2] = {0.0f, 0.0f};

private:
    float processChannel (int channel, float x) noexcept
    {
        const float y = b0 * x + s1[channel];
        s1[channel] = b1 * x - a1 * y + s2[channel];
        s2[channel] = b2 * x - a2 * y;
        return y;
    }
};
