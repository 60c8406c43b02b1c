#pragma once

#include "DryWetMix.h"
#include "Ducker.h"
#include "LinearRamp.h"
#include "OverlapHistory.h"
#include "TypeFade.h"
#include "VerbSettings.h"
#include "VerbTypeParams.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The stereo reverb. Works in place on a block: the dry signal goes in, dry and wet mixed
// come out. Everything the audio path needs is allocated in prepare().
class VerbEngine
{
public:
    VerbEngine();
    VerbEngine (const VerbEngine&) = delete;
    VerbEngine& operator= (const VerbEngine&) = delete;

    void prepare (double sampleRate, int numChannels);
    void reset();
    void setSettings (const VerbSettings& newSettings) noexcept;
    void process (juce::AudioBuffer<float>& block) noexcept;

    double getTailLengthSeconds() const noexcept;
    const VerbSettings& getSettings() const noexcept { return settings; }
    const OverlapHistory& getOverlapHistory() const noexcept { return history; }

    double getSampleRate() const noexcept { return sampleRate; }
    bool isPrepared() const noexcept { return prepared; }

    // Extra levels of the early and late parts. The audio path leaves them at 1; the reverb
    // measurement renders the two parts separately by setting one of them to 0.
    float earlyGain = 1.0f;
    float lateGain = 1.0f;

    // Clamps every field to its range; NaN fields fall back to their initial values.
    static VerbSettings clampSettings (const VerbSettings& raw) noexcept;

private:
    struct WetGain
    {
        float current = 1.0f;
        float target = 1.0f;
        float step = 0.0f;
    };

    void updateCoefficients (int numSamples) noexcept;
    void setupType (int type) noexcept;
    void switchTypeAtSilentPoint() noexcept;

    double sampleRate = 48000.0;
    int32_t numChannels = 2;
    bool prepared = false;

    VerbSettings settings;
    bool snapPending = true;
    int32_t currentType = 1;

    LinearRamp preDelayRamp; // samples
    LinearRamp sizeRamp;     // 0..1

    float currentLowCut = 150.0f;
    float currentDecay = 1.8f;
    float currentLowDamp = 0.2f;
    float currentHighDamp = 0.5f;
    bool forceUpdate = true;

    WetGain wetGain;
    DryWetMix mix;
    Ducker ducker;
    TypeFade fade;

    uint64_t sampleCounter = 0;
    OverlapHistory history;
};
