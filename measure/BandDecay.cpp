#include "BandDecay.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace velmor
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double twoSqrtTwo = 2.82842712;    // 2 Q with Q = sqrt 2: about an octave per pair of sections
constexpr size_t cancelCheckSamples = 32768; // a few milliseconds of filtering

struct BandPass
{
    double b0, b2, a1, a2; // b1 is 0 for a band-pass; b2 = -b0
};

BandPass designBandPass (double sampleRate, double centreHz)
{
    const double w = 2.0 * pi * centreHz / sampleRate;
    const double alpha = std::sin (w) / twoSqrtTwo;
    const double norm = 1.0 + alpha;
    return {alpha / norm, -alpha / norm, -2.0 * std::cos (w) / norm, (1.0 - alpha) / norm};
}

// Left and right side by side in one vector register. Each lane computes exactly what a scalar
// filter of its own would: the same operations in the same order, without fused multiply-adds.
using StereoValue = juce::dsp::SIMDRegister<double>;
static_assert (StereoValue::SIMDNumElements == 2, "one lane per channel");

struct StereoBandPass
{
    StereoValue b0, b2, a1, a2;

    StereoBandPass() = default;

    explicit StereoBandPass (const BandPass& c)
        : b0 (StereoValue::expand (c.b0))
        , b2 (StereoValue::expand (c.b2))
        , a1 (StereoValue::expand (c.a1))
        , a2 (StereoValue::expand (c.a2))
    {
    }
};

// One transposed-direct-form-II section on both channels. With b1 = 0 the first state is
// s2 - a1 y, exactly what b1 x - a1 y + s2 gives.
struct StereoSection
{
    StereoValue s1 = StereoValue::expand (0.0), s2 = StereoValue::expand (0.0);

    inline StereoValue step (const StereoBandPass& c, StereoValue x) noexcept
    {
        const StereoValue y = c.b0 * x + s1;
        s1 = s2 - c.a1 * y;
        s2 = c.b2 * x - c.a2 * y;
        return y;
    }
};

// Each recursion waits on its own previous output, so one band alone leaves the processor
// idle most of the time; filtering two bands in the same pass fills that time for free.
//
// A long response takes tens of milliseconds per pass, so the cancel test is polled every
// `cancelCheckSamples`; the filters run on across those points unchanged.
template <int numBands>
bool filterBands (const std::vector<float>& left, const std::vector<float>& right, const BandPass (&designs)[numBands],
                  std::vector<double>* const (&energies)[numBands], const std::function<bool()>& shouldCancel)
{
    const size_t numSamples = std::min (left.size(), right.size());
    std::array<StereoBandPass, (size_t) numBands> coefficients;
    std::array<StereoSection, (size_t) numBands> first{}, second{};
    double* out[numBands];

    for (int band = 0; band < numBands; ++band)
    {
        coefficients[(size_t) band] = StereoBandPass (designs[band]);
        energies[band]->resize (numSamples); // the first long response pays for fresh pages here

        if (shouldCancel && shouldCancel())
            return false;

        out[band] = energies[band]->data();
    }

    for (size_t i = 0; i < numSamples; ++i)
    {
        if (i % cancelCheckSamples == 0 && i > 0 && shouldCancel && shouldCancel())
            return false;

        alignas (16) const double pair[2] = {left[i], right[i]};
        const StereoValue x = StereoValue::fromRawArray (pair);

        for (int band = 0; band < numBands; ++band)
        {
            const StereoValue y = second[(size_t) band].step (coefficients[(size_t) band],
                                                              first[(size_t) band].step (coefficients[(size_t) band], x));
            const StereoValue squared = y * y;
            out[band][i] = squared.get (0) + squared.get (1);
        }
    }
    return true;
}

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

bool octaveBandEnergy (const std::vector<float>& left, const std::vector<float>& right, double sampleRate,
                       double centreHz, std::vector<double>& energy, const std::function<bool()>& shouldCancel)
{
    const BandPass designs[1] = {designBandPass (sampleRate, centreHz)};
    std::vector<double>* const energies[1] = {&energy};
    return filterBands<1> (left, right, designs, energies, shouldCancel);
}

bool octaveBandEnergy (const std::vector<float>& left, const std::vector<float>& right, double sampleRate,
                       double firstCentreHz, std::vector<double>& firstEnergy, double secondCentreHz,
                       std::vector<double>& secondEnergy, const std::function<bool()>& shouldCancel)
{
    const BandPass designs[2] = {designBandPass (sampleRate, firstCentreHz), designBandPass (sampleRate, secondCentreHz)};
    std::vector<double>* const energies[2] = {&firstEnergy, &secondEnergy};
    return filterBands<2> (left, right, designs, energies, shouldCancel);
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
    if (integral.empty() || !(integral.front() > 0.0))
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
