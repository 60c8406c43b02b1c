/*
 * Sizes the FFT buffers once and fills the analysis window.
 */
#include "MeasureWorkspace.h"

#include <cmath>

MeasureWorkspace::MeasureWorkspace()
    : hannWindow ((size_t) fftSize)
    , fftWork ((size_t) (2 * fftSize))
    , powerSpectrum ((size_t) numBins)
{
    // Periodic Hann window: dividing by fftSize, not fftSize - 1, makes point 0 exactly 0.
    for (int i = 0; i < fftSize; ++i)
        hannWindow[(size_t) i] = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / fftSize);
}
