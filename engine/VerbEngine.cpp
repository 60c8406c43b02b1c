/*
 * Clamps incoming settings, sizes the stages for a sample rate, and brings the reverb back to a
 * known state. prepare() must run first: it fixes the rate and channel count, lays out the delay
 * memory, and prepares every stage. It then sets prepared and calls reset(). reset() clears the
 * lines and filters, rebuilds the network for the current type, jumps every control to the
 * settings, and redesigns the coefficients. setSettings() either applies new values at once (the
 * first call after a reset) or sets ramp targets that later blocks glide to. A change of type is
 * applied at the silent point of the type fade.
 */
#include "VerbEngine.h"

#include "PowerOfTwo.h"

#include <cmath>

namespace
{
constexpr double fallbackSampleRate = 48000.0;
// Rates above this are treated as this rate, which bounds every length derived from the rate
// below.
constexpr double maxSampleRate = 768000.0;
constexpr double sizeRampSeconds = 0.15;
constexpr double preDelayRampSeconds = 0.1;
constexpr double longestAllpassMs = 12.0; // the longest diffuser (10.91 ms) with room to spare

// NaN takes the fallback; infinities compare normally and land on the nearer bound.
float clampField (float value, float low, float high, float fallback) noexcept
{
    if (std::isnan (value))
        return fallback;

    return value < low ? low : (value > high ? high : value);
}

// Rounded to whole samples: 0.15 s at 44.1 kHz gives 6615.
int32_t rampLength (double seconds, double sampleRate) noexcept
{
    return (int32_t) std::round (seconds * sampleRate);
}
} // namespace

VerbEngine::VerbEngine() = default;

// The integer type is only range-clamped to 0..2; each float field falls back to a default
// VerbSettings' value.
VerbSettings VerbEngine::clampSettings (const VerbSettings& raw) noexcept
{
    const VerbSettings initial;
    VerbSettings s;
    s.type = raw.type < 0 ? 0 : (raw.type > 2 ? 2 : raw.type);
    s.size = clampField (raw.size, 0.0f, 1.0f, initial.size);
    s.decay = clampField (raw.decay, 0.1f, 30.0f, initial.decay);
    s.predelay = clampField (raw.predelay, 0.0f, 250.0f, initial.predelay);
    s.lowcut = clampField (raw.lowcut, 10.0f, 2000.0f, initial.lowcut);
    s.lowdamp = clampField (raw.lowdamp, 0.0f, 1.0f, initial.lowdamp);
    s.highdamp = clampField (raw.highdamp, 0.0f, 1.0f, initial.highdamp);
    s.duck = clampField (raw.duck, 0.0f, 1.0f, initial.duck);
    s.mix = clampField (raw.mix, 0.0f, 1.0f, initial.mix);
    return s;
}

void VerbEngine::prepare (double newSampleRate, int newNumChannels)
{
    // A rate that is not a positive finite number means the host has none yet.
    if (!(newSampleRate > 0.0) || !std::isfinite (newSampleRate))
        newSampleRate = fallbackSampleRate;

    sampleRate = newSampleRate < maxSampleRate ? newSampleRate : maxSampleRate;
    numChannels = newNumChannels < 1 ? 1 : (newNumChannels > 2 ? 2 : newNumChannels);

    // At 48 kHz: ceil(48000 * 12 / 1000) = 576, plus 8 gives 584, which is then passed to
    // PowerOfTwo::atLeast.
    const auto allpassLength = PowerOfTwo::atLeast ((uint32_t) std::ceil (sampleRate * longestAllpassMs / 1000.0) + 8u);
    // Pre-delay, diffuser and tail take their lines from the shared memory inside the layOut
    // callback; the later stages are given only the rate.
    memory.layOut ([&]
                   {
                       preDelay.prepare (sampleRate, memory);
                       diffuser.prepare (allpassLength, memory);
                       tail.prepare (sampleRate, memory); });
    early.prepare (sampleRate);
    decayDesign.prepare (sampleRate);

    sizeRamp.setLength (rampLength (sizeRampSeconds, sampleRate));
    preDelayRamp.setLength (rampLength (preDelayRampSeconds, sampleRate));
    mix.prepare (sampleRate);
    frameStats.prepare (sampleRate);
    ducker.prepare (sampleRate);
    fade.prepare (sampleRate);

    // Set before reset() so that its updateCoefficients call runs; both counters restart with each
    // prepare.
    prepared = true;
    designCount = 0;
    networkClears = 0;
    reset();
}

void VerbEngine::reset()
{
    preDelay.clear();
    lowCut.reset();
    tail.resetLfoPhases();
    ducker.reset();
    fade.reset();

    currentType = settings.type < 0 ? 0 : (settings.type > 2 ? 2 : settings.type);
    setupType (currentType);

    sampleCounter = 0;
    frameStats.reset();
    resting = false;
    silentSamples = 0;
    // The first rest check waits for at least the pre-delay's length of silence, since sound may
    // still be inside the line.
    restCheckAt = (int64_t) preDelay.getLength();

    sizeRamp.jumpTo (settings.size);
    // The pre-delay ramp works in samples: 20 ms at 48 kHz is 960.
    preDelayRamp.jumpTo ((float) (settings.predelay * sampleRate / 1000.0));
    mix.jumpTo (settings.mix);
    currentLowCut = settings.lowcut;
    currentLowDamp = settings.lowdamp;
    currentHighDamp = settings.highdamp;
    currentDecay = settings.decay;

    // snapPending makes the next setSettings jump every control instead of ramping, so the first
    // settings after a reset apply at once.
    forceUpdate = true;
    snapPending = true;

    // Before prepare no stage knows the rate, so the design waits for the reset that prepare
    // calls.
    if (prepared)
        updateCoefficients (0);
}

void VerbEngine::setSettings (const VerbSettings& newSettings) noexcept
{
    settings = clampSettings (newSettings);
    // Relaxed is enough here: readers on other threads need only the value, with no ordering
    // against other fields.
    tailLengthSeconds.store (tailLengthFor (settings), std::memory_order_relaxed);
    const auto preDelaySamples = (float) (settings.predelay * sampleRate / 1000.0);

    if (snapPending)
    {
        sizeRamp.jumpTo (settings.size);
        preDelayRamp.jumpTo (preDelaySamples);
        mix.jumpTo (settings.mix);
        currentLowCut = settings.lowcut;
        currentLowDamp = settings.lowdamp;
        currentHighDamp = settings.highdamp;
        currentDecay = settings.decay;
        forceUpdate = true;

        // During a snap the type changes immediately, without the fade, and the fade is then reset
        // to steady.
        if (settings.type != currentType)
        {
            currentType = settings.type;
            setupType (currentType);
        }

        fade.reset();
        snapPending = false;
        return;
    }

    // Size, pre-delay and mix glide to their new targets here; the type and the filter fields are
    // not touched.
    sizeRamp.setTarget (settings.size);
    preDelayRamp.setTarget (preDelaySamples);
    mix.setTarget (settings.mix);
}

double VerbEngine::tailLengthFor (const VerbSettings& clamped) noexcept
{
    // Example: 20 ms pre-delay and 1.8 s decay give 0.02 + 2.25 + 0.2 = 2.47 s, then held to
    // 0.5..30 s.
    const double seconds = clamped.predelay / 1000.0 + 1.25 * clamped.decay + 0.2;
    return seconds < 0.5 ? 0.5 : (seconds > 30.0 ? 30.0 : seconds);
}

void VerbEngine::setupType (int type) noexcept
{
    const auto& params = VerbTypeParams::forType (type);
    tail.setupType (params, sampleRate);
    diffuser.setup (params, sampleRate);
}

// Runs at the fade's silent point. It lands the size ramp on its target so the new type's line
// lengths do not glide, then redesigns at once.
void VerbEngine::switchTypeAtSilentPoint() noexcept
{
    currentType = settings.type;
    setupType (currentType);
    sizeRamp.jumpTo (sizeRamp.target);
    updateCoefficients (0);
}
