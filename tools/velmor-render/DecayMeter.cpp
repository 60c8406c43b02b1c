/*
 * Estimates a 1 kHz reverberation time. The signal is band-passed by one biquad, and its squared
 * output is summed backwards from decayStart. A least-squares line is fitted to the part of that
 * curve between -5 and -25 dB below its start, and its slope is extrapolated to 60 dB. Any case it
 * cannot measure returns -1: too few samples, a non-positive rate, no energy, a curve that never
 * reaches -25 dB, or fewer than two points in the fit.
 */
#include "DecayMeter.h"

#include <cmath>

namespace DecayMeter
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double bandCentreHz = 1000.0;
constexpr double octaveQ = 1.4142135623730951; // one octave wide: sqrt(2)

std::vector<double> bandPass (const std::vector<float>& x, double sampleRate)
{
    // Constant-peak band-pass biquad, run forwards once.
    const double w = 2.0 * pi * bandCentreHz / sampleRate;
    const double alpha = std::sin (w) / (2.0 * octaveQ);
    const double a0 = 1.0 + alpha;
    const double b0 = alpha / a0, b2 = -alpha / a0;
    const double a1 = -2.0 * std::cos (w) / a0, a2 = (1.0 - alpha) / a0;

    std::vector<double> y (x.size());
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double in = x[i];
        // The b1 coefficient of this band-pass is zero, so x1 only waits one step before moving
        // into x2.
        const double out = b0 * in + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = in, y2 = y1, y1 = out;
        y[i] = out;
    }
    return y;
}
} // namespace

double decay1kHz (const std::vector<float>& signal, double sampleRate, size_t decayStart)
{
    if (signal.size() <= decayStart + 2 || sampleRate <= 0.0)
        return -1.0;

    const auto band = bandPass (signal, sampleRate);

    // Backward-integrated energy from decayStart on.
    const auto n = band.size() - decayStart;
    std::vector<double> energy (n);
    double sum = 0.0;
    // Running from the end, energy[i] is the sum of squares from i to the last sample, so
    // energy[0] is the largest value and the curve never rises.
    for (size_t i = n; i-- > 0;)
    {
        sum += band[decayStart + i] * band[decayStart + i];
        energy[i] = sum;
    }
    if (energy[0] <= 0.0)
        return -1.0;

    // Least-squares line through the curve between -5 and -25 dB.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int count = 0;
    bool reachedEnd = false;
    for (size_t i = 0; i < n; ++i)
    {
        const double db = 10.0 * std::log10 (std::max (energy[i] / energy[0], 1.0e-30));
        if (db > -5.0)
            continue;
        if (db < -25.0)
        {
            reachedEnd = true;
            break;
        }
        const double t = (double) i / sampleRate;
        sx += t, sy += db, sxx += t * t, sxy += t * db, ++count;
    }

    if (! reachedEnd || count < 2)
        return -1.0;

    const double slope = (count * sxy - sx * sy) / (count * sxx - sx * sx); // dB per second
    // A slope of -120 dB per second gives 60 / 120 = 0.5 s.
    return slope < 0.0 ? -60.0 / slope : -1.0;
}
} // namespace DecayMeter
