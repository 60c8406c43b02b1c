// The rest between notes: a silent input over a tail that has died away costs next to
// nothing. The network is cleared and left alone; everything that keeps time (the control
// ramps, the type fade, the coefficient steps, the modulation, the duck, the mix and the
// 20 ms frames) moves on exactly as if the samples had run through it.
#include "VerbEngine.h"

#include <algorithm>

namespace
{
// An envelope this far down can no longer move the duck: it ends at zero instead of taking
// seconds to reach the denormal range.
constexpr float envelopeFloor = 1.0e-12f;
} // namespace

void VerbEngine::setRestAllowed (bool allowed) noexcept
{
    restAllowed = allowed;

    if (!allowed && resting)
        resting = false; // the network is clear: it simply runs again
}

void VerbEngine::restThrough (BlockPlan& plan, int count) noexcept
{
    if (count <= 0)
        return;

    const bool steady = !plan.switchPending && fade.fadeState == TypeFade::steady && !plan.tapsGlide && mix.ramp.remaining == 0 && plan.duckIdle && wetGain.step == 0.0f;

    if (!steady)
    {
        restSampleBySample (plan, count);
        return;
    }

    if (ducker.envelope != 0.0f)
    {
        float envelope = ducker.envelope;

        for (int k = 0; k < count; ++k)
            envelope = ducker.followedEnvelope (envelope, InputGuard::safeSample (plan.left[k]), InputGuard::safeSample (plan.right[k]));

        ducker.envelope = envelope < envelopeFloor ? 0.0f : envelope;
    }

    // The wet part is silence: the output is the dry input at its level.
    if (!plan.dryOnly)
    {
        const float dryGain = mix.dryGain;

        for (int k = 0; k < count; ++k)
            plan.left[k] *= dryGain;

        if (plan.stereo)
            for (int k = 0; k < count; ++k)
                plan.right[k] *= dryGain;
    }

    frameStats.addSilence (1.0f, count, settings.decay);
    sampleCounter += (uint64_t) count;
    preDelayRamp.skip (count);
    sizeRamp.skip (count);
    preDelay.advanceBy ((uint32_t) count);
    tail.skip (count);
}

// The same as the network's own sample-by-sample path with the wet signal at zero, for rests
// while something moves: a type fade, a control ramp, the duck, the mix.
void VerbEngine::restSampleBySample (BlockPlan& plan, int count) noexcept
{
    for (int k = 0; k < count; ++k)
    {
        if (plan.switchPending)
            stepTypeFade (plan);

        if (plan.tapsGlide)
        {
            preDelayRamp.advance();
            sizeRamp.advance();
        }
        else
        {
            preDelayRamp.skip (1);
            sizeRamp.skip (1);
        }

        const float inL = plan.left[k];
        const float inR = plan.right[k];
        const float heardL = InputGuard::safeSample (inL);
        const float heardR = InputGuard::safeSample (inR);
        float duckGain = 1.0f;

        if (plan.duckIdle)
            ducker.followEnvelope (heardL, heardR);
        else
            duckGain = ducker.process (heardL, heardR, sampleCounter, settings.duck);

        if (!plan.switchPending)
            fade.advance (false);

        wetGain.current += wetGain.step;
        mix.advance();

        if (!plan.dryOnly)
        {
            plan.left[k] = inL * mix.dryGain;

            if (plan.stereo)
                plan.right[k] = inR * mix.dryGain;
        }

        frameStats.add (heardL, heardR, 0.0f, 0.0f, 0.0f, 0.0f, duckGain, settings.decay);
        ++sampleCounter;

        // Sample by sample: a type switch changes the modulation rates in mid-run.
        tail.skip (1);
    }

    preDelay.advanceBy ((uint32_t) count);
}

// After a block that ran the network: once the input has been silent for longer than the
// pre-delay lines hold and the tail's filters have fallen below the silence level, every
// delay line is looked at; if all of it is below the silence level too, the engine rests.
void VerbEngine::considerRest (int lastAudible, int numSamples) noexcept
{
    const auto hold = (int64_t) preDelay.getLength();

    if (resting)
    {
        silentSamples += numSamples;
        return;
    }

    if (lastAudible >= 0)
    {
        silentSamples = numSamples - 1 - lastAudible;
        restCheckAt = hold;
        return;
    }

    silentSamples += numSamples;

    if (silentSamples < restCheckAt || !(tail.stateMagnitude() < InputGuard::silenceLevel))
        return;

    // A look at every line costs about as much as a block; one that finds the tail still
    // ringing somewhere waits a quarter of the hold before the next.
    restCheckAt = silentSamples + hold / 4;

    if (!(memory.peakMagnitude() < InputGuard::silenceLevel))
        return;

    clearNetwork();
    resting = true;
}

void VerbEngine::clearNetwork() noexcept
{
    memory.clear();
    tail.silenceStates();
    lowCut.reset();
}
