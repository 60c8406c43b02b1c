#pragma once

#include "engine/VerbEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <vector>

// Everything one measurement works in, kept from one measurement to the next: once the
// longest response has been rendered nothing is allocated again, and each engine is
// prepared only when the render rate changes (otherwise a reset is enough).
struct MeasureWorkspace
{
    static constexpr int fftOrder = 14;
    static constexpr int fftSize = 1 << fftOrder;   // 16384 points
    static constexpr int numBins = fftSize / 2 + 1; // 0 Hz up to Nyquist

    MeasureWorkspace();
    MeasureWorkspace (const MeasureWorkspace&) = delete;
    MeasureWorkspace& operator= (const MeasureWorkspace&) = delete;

    VerbEngine earlyEngine;       // renders only the early reflections
    VerbEngine lateEngine;        // renders only the late tail
    double earlyEngineRate = 0.0; // rate each engine was last prepared at; 0 = never
    double lateEngineRate = 0.0;

    juce::AudioBuffer<float> renderBuffer;
    std::vector<float> earlyLeft, earlyRight; // early reflections, the first part of the response
    std::vector<float> lateLeft, lateRight;   // late tail, then the whole response

    juce::dsp::FFT fft{fftOrder};
    std::vector<double> hannWindow;    // fftSize points
    std::vector<float> fftWork;        // 2 x fftSize: the transform works in place
    std::vector<double> powerSpectrum; // numBins, summed over segments and channels

    // Energy per sample (both channels) of the two octave bands filtered together, each then
    // turned into its backward integral in place.
    std::vector<double> bandEnergy[2];
};
