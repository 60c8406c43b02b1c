#pragma once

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

// A peak follower on a stereo pair: fast attack, slow release.
inline float envelopeStep (float envelope, float left, float right, float attack, float release) noexcept
{
    const float absL = left < 0.0f ? -left : left;
    const float absR = right < 0.0f ? -right : right;
    const float peak = absL > absR ? absL : absR;
    return envelope + (peak - envelope) * (peak > envelope ? attack : release);
}
} // namespace DspKernels
