/*
 * Computes the coefficients of the stereo high-pass and clears its states; design() writes only
 * coefficients, so the filter states carry over unless reset() is called.
 */
#include "LowCutFilter.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double sqrtTwo = 1.41421356236; // Butterworth: Q = 1 / sqrt 2
constexpr double maxCornerRatio = 0.45;   // of the sample rate
} // namespace

void LowCutFilter::reset() noexcept
{
    s1[0] = s1[1] = 0.0f;
    s2[0] = s2[1] = 0.0f;
}

void LowCutFilter::design (double sampleRate, double cornerHz) noexcept
{
    // At 48 kHz, a 30 kHz request is held at 21.6 kHz, which keeps w below pi.
    const double f = std::min (maxCornerRatio * sampleRate, cornerHz);
    const double w = 2.0 * pi * f / sampleRate;
    const double cosW = std::cos (w);
    const double alpha = std::sin (w) / sqrtTwo;
    const double a0 = 1.0 + alpha;

    b0 = (float) ((1.0 + cosW) / 2.0 / a0);
    b1 = (float) (-(1.0 + cosW) / a0);
    b2 = b0;
    a1 = (float) (-2.0 * cosW / a0);
    a2 = (float) ((1.0 - alpha) / a0);
}
