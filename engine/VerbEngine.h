#pragma once

#include "DecayDesign.h"
#include "Simd.h"
#include "DelayMemory.h"
#include "DryWetMix.h"
#include "Ducker.h"
#include "EarlyReflections.h"
#include "FrameStats.h"
#include "InputDiffuser.h"
#include "InputGuard.h"
#include "LinearRamp.h"
#include "LowCutFilter.h"
#include "OverlapHistory.h"
#include "PreDelay.h"
#include "TailNetwork.h"
#include "TypeFade.h"
#include "VerbSettings.h"
#include "VerbTypeParams.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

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

    // From the last setSettings; any thread may ask (hosts do, from their own threads).
    double getTailLengthSeconds() const noexcept { return tailLengthSeconds.load (std::memory_order_relaxed); }
    const VerbSettings& getSettings() const noexcept { return settings; }
    const OverlapHistory& getOverlapHistory() const noexcept { return history; }

    // Between notes, once the input has been silent and the tail has died away below the
    // silence level on every line, the engine clears its network and stops running it until
    // the next audible input sample, which starts it again at that very sample. The
    // controls, the modulation and the frame statistics keep time meanwhile, so the next
    // note sounds as it would have without the rest.
    bool isResting() const noexcept { return resting; }
    void setRestAllowed (bool allowed) noexcept;

    // The network state above which something has gone wrong: far above anything an input at
    // the input ceiling can build up at any setting. Beyond it, or at a non-finite value,
    // the network is cleared and the reverb carries on from silence.
    static constexpr float runawayLevel = 1.0e7f;

    double getSampleRate() const noexcept { return sampleRate; }
    bool isPrepared() const noexcept { return prepared; }

    // The network's sample loop runs as AVX2 code where the processor has it (the default
    // there), as SSE2 code otherwise; both give the same bits. Tests and benchmarks switch
    // the AVX2 code off to compare the two.
    void setAvx2Allowed (bool allowed) noexcept { avx2 = allowed && Simd::hasAvx2(); }
    bool usesAvx2() const noexcept { return avx2; }

    // Extra levels of the early and late parts. The audio path leaves them at 1; the reverb
    // measurement renders the two parts separately by setting one of them to 0.
    float earlyGain = 1.0f;
    float lateGain = 1.0f;

    // Clamps every field to its range; NaN fields fall back to their initial values.
    static VerbSettings clampSettings (const VerbSettings& raw) noexcept;

    // Read-only views of the stages, for tests and diagnostics.
    const TailNetwork& getTailNetwork() const noexcept { return tail; }
    const LowCutFilter& getLowCut() const noexcept { return lowCut; }
    const InputDiffuser& getDiffuser() const noexcept { return diffuser; }
    const DecayDesign& getDecayDesign() const noexcept { return decayDesign; }
    const Ducker& getDucker() const noexcept { return ducker; }
    float getCurrentLowCut() const noexcept { return currentLowCut; }
    float getWetOutputGain() const noexcept { return wetGain.current; }
    int getCurrentType() const noexcept { return currentType; }
    int getDesignCount() const noexcept { return designCount; }
    int getNetworkClears() const noexcept { return networkClears; }

private:
    struct WetGain
    {
        float current = 1.0f;
        float target = 1.0f;
        float step = 0.0f;
    };

    // The sample loop works in runs of this many samples: the input stages of a run are
    // computed ahead of the wet path. Far shorter than the pre-delay lines' spare room.
    static constexpr int runLength = 56;

    // What stays the same for a whole block, decided once at its start.
    struct BlockPlan
    {
        float* left = nullptr;
        float* right = nullptr; // the left channel again in mono, for reading
        bool stereo = true;
        bool dryOnly = false;       // mix at rest at 0: the block's samples stay as they are
        bool duckIdle = false;      // DUCK at 0 and the gain at 1: only the envelope follows
        bool tapsGlide = false;     // the size or pre-delay ramp moves within the block
        bool earlyAhead = false;    // early taps at rest, read a run at a time
        bool switchPending = false; // a type switch may come: runs of one sample, fade step first
        const VerbTypeParams* type = nullptr;
        EarlyReflections::Positions tapPositions; // while the taps are at rest
    };

    // The input stages' results for the samples of one run.
    struct InputRun
    {
        float diffusedL[runLength], diffusedR[runLength]; // pre-delayed, then diffused
        float earlyL[runLength], earlyR[runLength];       // early reflections at their level
        float sizeScale[runLength];
        float toneL[runLength], toneR[runLength]; // the wet pair out of the tail's tone filter
    };

    static_assert (runLength <= TailNetwork::maxRun, "the tail takes a run in one piece");

    // The input of one run as the wet path hears it (see InputGuard); also the low cut's
    // output for the samples of one run.
    struct StereoRun
    {
        float left[runLength], right[runLength];
    };

    BlockPlan planBlock (juce::AudioBuffer<float>& block, int channels, int numSamples) noexcept;
    void runNetwork (BlockPlan& plan, int numSamples) noexcept;
    void runNetworkAvx2 (BlockPlan& plan, int numSamples) noexcept;
    template <bool avx2>
    void runNetworkLoop (BlockPlan& plan, int numSamples) noexcept;
    void restThrough (BlockPlan& plan, int count) noexcept;
    void restSampleBySample (BlockPlan& plan, int count) noexcept;
    void considerRest (int lastAudible, int numSamples) noexcept;
    void clearNetwork() noexcept;
    void stepTypeFade (BlockPlan& plan) noexcept;
    void processInputRun (const BlockPlan& plan, int count, const StereoRun& filtered, InputRun& run) noexcept;
    void readRestingRun (const BlockPlan& plan, int count, InputRun& run) noexcept;
    void readGlidingRun (const BlockPlan& plan, int count, InputRun& run) noexcept;
    void levelEarlyRun (const BlockPlan& plan, int count, InputRun& run) const noexcept;
    void processWetRun (const BlockPlan& plan, int start, int count, const InputRun& run, const StereoRun& heard) noexcept;
    void processWetSample (const BlockPlan& plan, int n, int k, const InputRun& run, const StereoRun& heard) noexcept;
    void finishBlock() noexcept;

    // The line length factor of a type at a size, and the early reflections at their level.
    static float sizeScaleFor (const VerbTypeParams& type, float size) noexcept
    {
        return type.sizeScaleMin + (type.sizeScaleMax - type.sizeScaleMin) * size;
    }

    static float earlyAtLevel (float early, float typeLevel, float extraGain) noexcept { return early * typeLevel * extraGain; }

    static double tailLengthFor (const VerbSettings& clamped) noexcept;

    void updateCoefficients (int numSamples) noexcept;
    void setupType (int type) noexcept;
    void switchTypeAtSilentPoint() noexcept;
    void glideControls (int numSamples) noexcept;
    bool designInputsUnchanged() const noexcept;
    void designTail() noexcept;

    double sampleRate = 48000.0;
    int32_t numChannels = 2;
    bool prepared = false;
    bool avx2 = Simd::hasAvx2();

    VerbSettings settings;
    std::atomic<double> tailLengthSeconds{tailLengthFor (VerbSettings{})}; // written by setSettings, read by any thread
    bool snapPending = true;
    int32_t currentType = 1;

    LowCutFilter lowCut;
    float currentLowCut = 150.0f;

    DelayMemory memory; // every delay line of the stages below
    PreDelay preDelay;
    LinearRamp preDelayRamp; // samples

    EarlyReflections early;
    InputDiffuser diffuser;
    TailNetwork tail;
    DecayDesign decayDesign;

    // Block-smoothed design inputs and the cache that lets an unchanged block skip the design.
    float currentDecay = 1.8f;
    float currentLowDamp = 0.2f;
    float currentHighDamp = 0.5f;
    bool forceUpdate = true;
    bool cacheValid = false;
    struct DesignCache
    {
        float lowCut = 0.0f, lowDamp = 0.0f, highDamp = 0.0f, decay = 0.0f, size = 0.0f;
        int32_t type = -1;
    } cache;
    int designCount = 0;   // designs run since prepare, for tests
    int networkClears = 0; // times the safety net caught the network since prepare

    LinearRamp sizeRamp; // 0..1

    WetGain wetGain;
    DryWetMix mix;
    Ducker ducker;
    TypeFade fade;

    // The rest between notes.
    bool restAllowed = true;
    bool resting = false;
    int64_t silentSamples = 0; // since the last audible input sample
    int64_t restCheckAt = 0;   // the silent stretch after which the network is next looked at

    uint64_t sampleCounter = 0;
    OverlapHistory history; // written by the audio thread only; its entries are atomics read by the editor
    FrameStats frameStats{history};
};
