// The analysis on responses made by hand, where the right answer is known without the engine.
#include "measure/MeasureReverb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
constexpr double twoPi = 2.0 * juce::MathConstants<double>::pi;

MeasureOptions analysisOptions (double rate, bool full)
{
    MeasureOptions options;
    options.sampleRate = rate;
    options.full = full;
    return options;
}

// A late response only (no early part) of `length` samples, the same on both channels.
void setLateResponse (MeasureWorkspace& workspace, const std::vector<float>& response)
{
    workspace.earlyLeft.clear();
    workspace.earlyRight.clear();
    workspace.lateLeft = response;
    workspace.lateRight = response;
}

// White noise falling 60 dB in `decaySeconds`, independent on the two channels.
void setDecayingNoise (MeasureWorkspace& workspace, double rate, double decaySeconds, double lengthSeconds)
{
    const size_t length = (size_t) (rate * lengthSeconds);
    uint32_t state = 12345;
    workspace.earlyLeft.clear();
    workspace.earlyRight.clear();
    workspace.lateLeft.resize (length);
    workspace.lateRight.resize (length);

    for (size_t i = 0; i < length; ++i)
    {
        const double gain = std::pow (10.0, -3.0 * (double) i / (decaySeconds * rate));

        for (auto* channel : {&workspace.lateLeft, &workspace.lateRight})
        {
            state = state * 1664525u + 1013904223u;
            (*channel)[i] = (float) (gain * ((double) (state >> 8) / 8388608.0 - 1.0));
        }
    }
}

// Centres 20 x 2^(i/6) Hz up to the top limit.
size_t expectedCentreCount (double topHz)
{
    size_t count = 0;

    while (20.0 * std::pow (2.0, (double) count / 6.0) <= topHz)
        ++count;

    return count;
}
} // namespace

TEST (ResponseAnalysis, SilenceIsNotValid)
{
    MeasureWorkspace workspace;
    setLateResponse (workspace, std::vector<float> (24000, 0.0f));
    workspace.earlyLeft.assign (7200, 0.0f);
    workspace.earlyRight.assign (7200, 0.0f);

    AnalysisResult result;
    ASSERT_TRUE (analyseImpulseResponse (workspace, analysisOptions (48000.0, true), result));

    EXPECT_FALSE (result.valid);
    EXPECT_TRUE (result.full);
    EXPECT_FALSE (result.hasEarly);
    EXPECT_EQ (result.peakDb, -200.0f);
    EXPECT_EQ (result.lateEnvelope.size(), 500u);
    EXPECT_TRUE (result.spectrumHz.empty());
    EXPECT_TRUE (result.spectrumDb.empty());

    for (int band = 0; band < AnalysisResult::numBands; ++band)
    {
        EXPECT_EQ (result.bandDecay[(size_t) band], 0.0f) << band;
        EXPECT_EQ (result.bandLevelDb[(size_t) band], -100.0f) << band;
    }
}

// Frames of 48 samples at 48 kHz; the early part covers the first frame only, and the last frame
// is 10 samples long.
TEST (ResponseAnalysis, EnvelopesAreMeanPowersPerMillisecond)
{
    MeasureWorkspace workspace;
    setLateResponse (workspace, std::vector<float> (3 * 48 + 10, 0.5f));
    workspace.earlyLeft.assign (48, 1.0f);
    workspace.earlyRight.assign (48, 1.0f);

    AnalysisResult result;
    ASSERT_TRUE (analyseImpulseResponse (workspace, analysisOptions (48000.0, false), result));

    ASSERT_EQ (result.earlyEnvelope.size(), 4u);
    ASSERT_EQ (result.lateEnvelope.size(), 4u);
    EXPECT_EQ (result.earlyEnvelope, (std::vector<float>{1.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ (result.lateEnvelope, (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f}));
    EXPECT_TRUE (result.hasEarly);
    EXPECT_TRUE (result.valid);
    EXPECT_NEAR (result.peakDb, 10.0 * std::log10 (1.5 * 1.5), 1.0e-5); // early and late in phase

    // From here on the late response is the whole response.
    EXPECT_EQ (workspace.lateLeft[0], 1.5f);
    EXPECT_EQ (workspace.lateLeft[48], 0.5f);
}

// One impulse where the first segment's window is 1 and the second's is 0: a flat spectrum.
// The octave bands have a constant Q, so each next octave holds twice the energy: +3 dB.
TEST (ResponseAnalysis, FlatSpectrumReadsZeroDecibelsUpToTheTopLimit)
{
    for (double rate : {24000.0, 48000.0})
    {
        MeasureWorkspace workspace;
        std::vector<float> response (20000, 0.0f);
        response[MeasureWorkspace::fftSize / 2] = 1.0f;
        setLateResponse (workspace, response);

        AnalysisResult result;
        ASSERT_TRUE (analyseImpulseResponse (workspace, analysisOptions (rate, true), result));

        const double topHz = std::min (0.45 * rate, 20000.0);
        ASSERT_EQ (result.spectrumHz.size(), expectedCentreCount (topHz)) << rate;
        ASSERT_EQ (result.spectrumDb.size(), result.spectrumHz.size());
        EXPECT_FLOAT_EQ (result.spectrumHz.front(), 20.0f);
        EXPECT_LE (result.spectrumHz.back(), topHz);
        EXPECT_GT (result.spectrumHz.back() * std::pow (2.0, 1.0 / 6.0), topHz);

        for (size_t i = 0; i < result.spectrumDb.size(); ++i)
            EXPECT_NEAR (result.spectrumDb[i], 0.0, 0.01) << result.spectrumHz[i] << " Hz at " << rate;

        // Towards Nyquist the digital sections narrow, so the rule holds up to a twelfth of the rate.
        for (int band = 0; band < AnalysisResult::numBands; ++band)
        {
            const double centre = AnalysisResult::bandCentreHz[(size_t) band];

            if (centre > rate / 12.0)
                continue;

            EXPECT_NEAR (result.bandLevelDb[(size_t) band], 3.01 * (band - AnalysisResult::referenceBand), 0.3)
                << centre << " Hz at " << rate;
        }
    }
}

// A steady 4 kHz tone over a flat floor: the peak lands on the centre nearest 4 kHz at either
// rate, so bins are mapped to hertz with the rate of the render.
TEST (ResponseAnalysis, ToneShowsAtItsFrequency)
{
    for (double rate : {24000.0, 48000.0})
    {
        MeasureWorkspace workspace;
        std::vector<float> response (40000, 0.0f);

        for (size_t i = 0; i < response.size(); ++i)
            response[i] = (float) (0.1 * std::sin (twoPi * 4000.0 * (double) i / rate));

        response[MeasureWorkspace::fftSize / 2] += 1.0f;
        setLateResponse (workspace, response);

        AnalysisResult result;
        ASSERT_TRUE (analyseImpulseResponse (workspace, analysisOptions (rate, true), result));
        ASSERT_FALSE (result.spectrumDb.empty());

        const auto loudest = std::max_element (result.spectrumDb.begin(), result.spectrumDb.end());
        const float peakHz = result.spectrumHz[(size_t) (loudest - result.spectrumDb.begin())];
        EXPECT_NEAR (std::log2 (peakHz / 4000.0), 0.0, 1.0 / 12.0) << rate;
        EXPECT_GT (*loudest, 20.0f);
        EXPECT_NEAR (result.spectrumDb.front(), 0.0, 1.0) << "the floor away from the tone";
    }
}

// White noise falling 60 dB in 1.5 s: every octave band rings 1.5 s.
TEST (ResponseAnalysis, DecayingNoiseRingsTheSameInEveryBand)
{
    constexpr double rate = 48000.0;
    MeasureWorkspace workspace;
    setDecayingNoise (workspace, rate, 1.5, 2.0);

    AnalysisResult result;
    ASSERT_TRUE (analyseImpulseResponse (workspace, analysisOptions (rate, true), result));

    for (int band = 0; band < AnalysisResult::numBands; ++band)
        EXPECT_NEAR (result.bandDecay[(size_t) band], 1.5, 0.1 * 1.5) << AnalysisResult::bandCentreHz[(size_t) band] << " Hz";
}

// Two decaying tones, 250 Hz ringing 0.4 s and 4 kHz ringing 2 s: each band hears its own.
TEST (ResponseAnalysis, EachBandMeasuresItsOwnFrequencies)
{
    for (double rate : {24000.0, 48000.0})
    {
        MeasureWorkspace workspace;
        std::vector<float> response ((size_t) (2.5 * rate));

        for (size_t i = 0; i < response.size(); ++i)
        {
            const double t = (double) i / rate;
            response[i] = (float) (std::pow (10.0, -3.0 * t / 0.4) * std::sin (twoPi * 250.0 * t) + std::pow (10.0, -3.0 * t / 2.0) * std::sin (twoPi * 4000.0 * t));
        }

        setLateResponse (workspace, response);

        AnalysisResult result;
        ASSERT_TRUE (analyseImpulseResponse (workspace, analysisOptions (rate, true), result));
        EXPECT_NEAR (result.bandDecay[1], 0.4, 0.04) << rate;
        EXPECT_NEAR (result.bandDecay[5], 2.0, 0.2) << rate;
    }
}
