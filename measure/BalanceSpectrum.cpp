/*
 * Turns a response into a tonal-balance curve. accumulatePowerSpectrum adds windowed FFT power
 * from each channel into one shared accumulator, which the caller must zero beforehand.
 * balanceSpectrum then reads it, averaging bins over each sixth-of-an-octave band and scaling
 * against the 500–2000 Hz mean. balanceTopHz caps the highest band at 0.45 x the rate, up to 20
 * kHz.
 */
#include "BalanceSpectrum.h"

#include "MeasureWorkspace.h"

#include <algorithm>
#include <cmath>

namespace velmor
{
namespace
{
constexpr int hopSamples = MeasureWorkspace::fftSize / 2; // half-overlapping segments
constexpr int lastBin = MeasureWorkspace::numBins - 1;
constexpr double lowestCentreHz = 20.0;
constexpr double highestCentreHz = 20000.0;
constexpr double topFractionOfRate = 0.45; // stay clear of the engine's own band edge
constexpr double referenceLowHz = 500.0;
constexpr double referenceHighHz = 2000.0;
constexpr double levelFloor = 1.0e-30;

// Truncates and clamps to 1..lastBin, so bin 0 (DC) is never read, even for a band at or below one
// bin width.
int limitBin (double bin)
{
    const double limited = std::min (bin, (double) lastBin);
    return limited > 0.0 ? (int) limited : 1;
}

// Mean power of the bins inside lo..hi. A band narrower than one bin takes the bin nearest to
// its geometric centre.
double bandMean (const std::vector<double>& power, double binHz, double lowHz, double highHz)
{
    // Example: at 48 kHz a bin is about 2.93 Hz; the 20 Hz band spans about 18.9–21.2 Hz, giving
    // first = last = 7, a single bin.
    const int first = limitBin (std::ceil (lowHz / binHz));
    const int last = limitBin (std::floor (highHz / binHz));

    if (first <= last)
    {
        double sum = 0.0;

        for (int bin = first; bin <= last; ++bin)
            sum += power[(size_t) bin];

        return sum / (last - first + 1);
    }

    return power[(size_t) limitBin (std::round (std::sqrt (lowHz * highHz) / binHz))];
}
} // namespace

bool accumulatePowerSpectrum (MeasureWorkspace& workspace, const std::vector<float>& samples,
                              const std::function<bool()>& shouldCancel)
{
    const int numSamples = (int) samples.size();
    float* work = workspace.fftWork.data();
    double* accumulator = workspace.powerSpectrum.data();

    for (int start = 0; start < numSamples; start += hopSamples)
    {
        // Zeroing first pads the final short segment with zeros past the end of the samples.
        std::fill (workspace.fftWork.begin(), workspace.fftWork.end(), 0.0f);
        const int count = std::min (MeasureWorkspace::fftSize, numSamples - start);

        for (int i = 0; i < count; ++i)
            work[i] = (float) (samples[(size_t) (start + i)] * workspace.hannWindow[(size_t) i]);

        if (shouldCancel && shouldCancel())
            return false;

        workspace.fft.performRealOnlyForwardTransform (work, true);

        for (int bin = 0; bin <= lastBin; ++bin)
        {
            // The real-only transform leaves bins interleaved as real, imaginary pairs.
            const double magnitude = std::hypot ((double) work[2 * bin], (double) work[2 * bin + 1]);
            accumulator[bin] += magnitude * magnitude;
        }
    }

    return true;
}

double balanceTopHz (double sampleRate)
{
    return std::min (topFractionOfRate * sampleRate, highestCentreHz);
}

void balanceSpectrum (const std::vector<double>& powerSpectrum, double sampleRate, std::vector<float>& centresHz,
                      std::vector<float>& levelsDb)
{
    centresHz.clear();
    levelsDb.clear();

    const double binHz = sampleRate / MeasureWorkspace::fftSize;
    const double reference = bandMean (powerSpectrum, binHz, referenceLowHz, referenceHighHz);
    const double topHz = balanceTopHz (sampleRate);

    // A zero or NaN reference would make every level meaningless, so both lists stay empty; a rate
    // below about 44 Hz puts the top under 20 Hz.
    if (!(reference > 0.0) || topHz < lowestCentreHz)
        return;

    const double halfStep = std::pow (2.0, 1.0 / 12.0); // half of a sixth of an octave

    // Each centre from its index rather than by repeated multiplication, so that the last
    // centre does not drift across the top limit.
    for (int i = 0;; ++i)
    {
        // Example: i = 6 gives 40 Hz and i = 60 gives 20480 Hz, above the 20 kHz cap, so the loop
        // ends there.
        const double centre = lowestCentreHz * std::pow (2.0, i / 6.0);

        if (centre > topHz)
            break;

        const double mean = bandMean (powerSpectrum, binHz, centre / halfStep, centre * halfStep);
        centresHz.push_back ((float) centre);
        // A band with no energy is floored at -300 dB instead of taking the log of zero.
        levelsDb.push_back ((float) (10.0 * std::log10 (std::max (mean / reference, levelFloor))));
    }
}
} // namespace velmor
