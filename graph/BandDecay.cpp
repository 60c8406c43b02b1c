#include "BandDecay.h"

#include <algorithm>
#include <cmath>

namespace velmor
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double twoSqrtTwo = 2.82842712; // 2 Q with Q = sqrt 2: about an octave per pair of sections

struct BandPass
{
    double b0, b2, a1, a2; // b1 is 0 for a band-pass; b2 = -b0
};

BandPass designBandPass (double sampleRate, double centreHz)
{
    const double w = 2.0 * pi * centreHz / sampleRate;
    const double alpha = std::sin (w) / twoSqrtTwo;
    const double norm = 1.0 + alpha;
    return { alpha / norm, -alpha / norm, -2.0 * std::cos (w) / norm, (1.0 - alpha) / norm };
}

// One transposed-direct-form-II step. With b1 = 0 the first state is s2 - a1 y, exactly what
// b1 x - a1 y + s2 gives.
struct Section
{
    double s1 = 0.0, s2 = 0.0;

    inline double step (const BandPass& c, double x) noexcept
    {
        const double y = c.b0 * x + s1;
        s1 = s2 - c.a1 * y;
        s2 = c.b2 * x - c.a2 * y;
        return y;
    }
};

double levelDb (double integral, double total)
{
    return 10.0 * std::log10 (integral / total + 1.0e-300);
}

// First sample whose level lies at or below `db`, or the length when none does. The integral
// never rises (it sums non-negative terms from the end), so its level never rises either and
// the first such sample is found by bisection: the same sample a scan from the start finds.
size_t firstAtOrBelow (const std::vector<double>& integral, double db)
{
    const double total = integral.front();
    size_t low = 0, high = integral.size();

    while (low < high)
    {
        const size_t mid = low + (high - low) / 2;

        if (levelDb (integral[mid], total) <= db)
            high = mid;
        else
            low = mid + 1;
    }

    return low;
}
} // namespace

void octaveBandEnergy (const std::vector<float>& left, const std::vector<float>& right, double sampleRate,
                       double centreHz, std::vector<double>& energy)
{
    const size_t numSamples = std::min (left.size(), right.size());
    energy.resize (numSamples);

    const BandPass c = designBandPass (sampleRate, centreHz);
    Section leftFirst, leftSecond, rightFirst, rightSecond;

    // Both channels in one pass: their four recursions are independent, so the processor
    // overlaps them instead of waiting on one chain at a time. The sum per sample is the same.
    for (size_t i = 0; i < numSamples; ++i)
    {
        const double yLeft = leftSecond.step (c, leftFirst.step (c, left[i]));
        const double yRight = rightSecond.step (c, rightFirst.step (c, right[i]));
        energy[i] = yLeft * yLeft + yRight * yRight;
    }
}

double backwardIntegral (const std::vector<double>& energy, std::vector<double>& integral)
{
    integral.resize (energy.size());
    double sum = 0.0;

    for (size_t i = energy.size(); i-- > 0;)
    {
        sum += energy[i];
        integral[i] = sum;
    }

    return sum;
}

float decayFromIntegral (const std::vector<double>& integral, double sampleRate)
{
    if (integral.empty() || ! (integral.front() > 0.0))
        return 0.0f;

    const size_t end = integral.size();
    const size_t a = firstAtOrBelow (integral, -5.0);
    const size_t b = firstAtOrBelow (integral, -15.0);
    const size_t c = firstAtOrBelow (integral, -25.0);

    if (a < end && c < end && c > a)
        return (float) (3.0 * (double) (c - a) / sampleRate);

    if (b < end && b > a)
        return (float) (6.0 * (double) (b - a) / sampleRate);

    return 0.0f;
}
} // namespace velmor
