// The sample loop of VerbEngine. A block is cut into runs: for each run the input stages
// (low cut, pre-delay, early reflections, input diffusers) work stage by stage over all its
// samples, then the tail network takes the run, then the rest of the wet path (output gain,
// duck, mix, frame statistics). The low cut of a run is mostly done during the tail of the
// run before.
#include "VerbEngine.h"

#include <algorithm>

void VerbEngine::process (juce::AudioBuffer<float>& block) noexcept
{
    const juce::ScopedNoDenormals noDenormals;

    const int channels = juce::jmin (block.getNumChannels(), 2);
    const int numSamples = block.getNumSamples();

    if (!prepared || channels < 1 || numSamples < 1)
        return;

    updateCoefficients (numSamples);

    auto plan = planBlock (block, channels, numSamples);
    const int lastAudible = InputGuard::lastAudible (plan.left, plan.right, numSamples);
    int start = 0;

    if (resting)
    {
        // At rest up to the first audible sample; the network starts again right there.
        start = lastAudible < 0 ? numSamples : InputGuard::firstAudible (plan.left, plan.right, numSamples);
        restThrough (plan, start);
        resting = start == numSamples;
    }

    if (start < numSamples)
    {
        plan.left += start;
        plan.right += start;
        runNetwork (plan, numSamples - start);
    }

    finishBlock();

    if (restAllowed)
        considerRest (lastAudible, numSamples);
}

void VerbEngine::runNetwork (BlockPlan& plan, int numSamples) noexcept
{
#if VELMOR_AVX2
    if (avx2)
    {
        runNetworkAvx2 (plan, numSamples);
        return;
    }
#endif
    runNetworkLoop<false> (plan, numSamples);
}

#if VELMOR_AVX2
VELMOR_AVX2_FUNCTION void VerbEngine::runNetworkAvx2 (BlockPlan& plan, int numSamples) noexcept
{
    runNetworkLoop<true> (plan, numSamples);
}
#else
void VerbEngine::runNetworkAvx2 (BlockPlan& plan, int numSamples) noexcept
{
    runNetworkLoop<false> (plan, numSamples);
}
#endif

template <bool avx2>
inline void VerbEngine::runNetworkLoop (BlockPlan& plan, int numSamples) noexcept
{
    InputRun run;
    StereoRun heardRuns[2];    // this run's and the next run's input, as the wet path hears it
    StereoRun lowCutRuns[2];   // this run's and the next run's low cut
    bool filteredAhead = false;
    const int samplesPerRun = plan.switchPending ? 1 : runLength;

    InputGuard::safeRun (plan.left, heardRuns[0].left, std::min (samplesPerRun, numSamples));
    InputGuard::safeRun (plan.right, heardRuns[0].right, std::min (samplesPerRun, numSamples));

    for (int start = 0, index = 0; start < numSamples; start += samplesPerRun, ++index)
    {
        const int count = std::min (samplesPerRun, numSamples - start);
        const StereoRun& heard = heardRuns[index % 2];
        StereoRun& nextHeard = heardRuns[(index + 1) % 2];
        StereoRun& filtered = lowCutRuns[index % 2];
        StereoRun& nextFiltered = lowCutRuns[(index + 1) % 2];

        if (plan.switchPending)
            stepTypeFade (plan);

        if (!filteredAhead)
            lowCut.processRun (heard.left, heard.right, count, filtered.left, filtered.right);

        processInputRun (plan, count, filtered, run);

        const int nextCount = std::min (samplesPerRun, numSamples - start - count);
        InputGuard::safeRun (plan.left + start + count, nextHeard.left, nextCount);
        InputGuard::safeRun (plan.right + start + count, nextHeard.right, nextCount);

        // Two chains of dependent per-sample steps go alongside the tail's loop, which has
        // time to spare between its own, instead of holding up loops of their own: the DUCK
        // envelope, which follows the input while DUCK is idle, ready for when it is turned
        // up; and the low cut of the next run. Not while a type switch may come, since the
        // switch designs the low cut anew.
        const bool filterNext = !plan.switchPending && nextCount > 0 && nextCount <= count;
        LowCutFilter::Stepper lowCutStep (lowCut);
        const bool followEnvelope = plan.duckIdle;
        float envelope = ducker.envelope;

        tail.processRun<avx2> (run.diffusedL, run.diffusedR, run.earlyL, run.earlyR, run.sizeScale, count,
                         plan.type->lateLevel, lateGain, run.toneL, run.toneR,
                         [&] (int k)
                         {
                             if (followEnvelope)
                                 envelope = ducker.followedEnvelope (envelope, heard.left[k], heard.right[k]);

                             if (filterNext && k < nextCount)
                                 lowCutStep.step (nextHeard.left[k], nextHeard.right[k], nextFiltered.left[k], nextFiltered.right[k]);
                         });

        ducker.envelope = envelope;

        if (filterNext)
            lowCutStep.finish (lowCut);

        filteredAhead = filterNext;

        // The safety net: a network that rings beyond anything the input can build up, or
        // not at a finite value at all, is cleared, and this run's wet part with it.
        if (!(tail.stateMagnitude() <= runawayLevel))
        {
            clearNetwork();
            ++networkClears;
            std::fill_n (run.toneL, count, 0.0f);
            std::fill_n (run.toneR, count, 0.0f);
            filteredAhead = false;
        }

        processWetRun (plan, start, count, run, heard);
    }
}

VerbEngine::BlockPlan VerbEngine::planBlock (juce::AudioBuffer<float>& block, int channels, int numSamples) noexcept
{
    BlockPlan plan;
    plan.stereo = channels == 2;
    plan.left = block.getWritePointer (0);
    plan.right = plan.stereo ? block.getWritePointer (1) : plan.left;
    plan.type = &VerbTypeParams::forType (currentType);
    plan.dryOnly = mix.beginBlock();
    plan.duckIdle = ducker.isIdle (settings.duck);

    // With pre-delay and size staying put the early taps read from fixed positions all
    // block, and a run of samples is read tap by tap ahead of the sample loop. A type fade
    // may switch the early reflections on in the middle of the block.
    plan.tapsGlide = !preDelayRamp.staysPut (numSamples) || !sizeRamp.staysPut (numSamples);
    plan.earlyAhead = !plan.tapsGlide && (plan.type->earlyLevel > 0.0f || VerbTypeParams::forType (settings.type).earlyLevel > 0.0f);

    if (!plan.tapsGlide)
        early.locate (preDelayRamp.current, sizeRamp.current, plan.tapPositions);

    // At the silent point of a type fade the design snaps the low cut to its target, so
    // while a switch may come the input stages run sample by sample, after the fade step.
    plan.switchPending = settings.type != currentType || fade.fadeState == TypeFade::fadingOut;
    return plan;
}

void VerbEngine::stepTypeFade (BlockPlan& plan) noexcept
{
    if (!fade.advance (settings.type != currentType))
        return;

    switchTypeAtSilentPoint();
    plan.type = &VerbTypeParams::forType (currentType);

    // The switch lands the size on its target; a size that stayed put just short of it
    // moves the taps here.
    if (!plan.tapsGlide)
        early.locate (preDelayRamp.current, sizeRamp.current, plan.tapPositions);
}

// The pre-delay lines depend on the low-cut input alone, so a run of it is stored before the
// wet path reads it.
void VerbEngine::processInputRun (const BlockPlan& plan, int count, const StereoRun& filtered, InputRun& run) noexcept
{
    for (int k = 0; k < count; ++k)
        preDelay.writeAhead ((uint32_t) k, filtered.left[k], filtered.right[k]);

    if (plan.tapsGlide)
        readGlidingRun (plan, count, run);
    else
        readRestingRun (plan, count, run);

    diffuser.processRun (run.diffusedL, run.diffusedR, count);
}

// Pre-delay and size at rest: every read of the run at one delay, the early taps run by run.
void VerbEngine::readRestingRun (const BlockPlan& plan, int count, InputRun& run) noexcept
{
    if (plan.earlyAhead)
        early.processRun (preDelay, plan.tapPositions, count, run.earlyL, run.earlyR);

    preDelay.readRun (preDelayRamp.current, count, run.diffusedL, run.diffusedR);
    std::fill_n (run.sizeScale, count, sizeScaleFor (*plan.type, sizeRamp.current));

    levelEarlyRun (plan, count, run);
    preDelay.advanceBy ((uint32_t) count);
    preDelayRamp.skip (count);
    sizeRamp.skip (count);
}

// Pre-delay or size gliding: both ramps step every sample, and the taps follow them. The
// ramps go first, then the early taps over the whole run.
void VerbEngine::readGlidingRun (const BlockPlan& plan, int count, InputRun& run) noexcept
{
    float preDelays[runLength], timeScales[runLength];

    for (int k = 0; k < count; ++k)
    {
        const float preDelaySamples = preDelayRamp.advance();
        run.diffusedL[k] = preDelay.readAhead (preDelay.left(), (uint32_t) k, preDelaySamples);
        run.diffusedR[k] = preDelay.readAhead (preDelay.right(), (uint32_t) k, preDelaySamples);
        const float size = sizeRamp.advance();
        run.sizeScale[k] = sizeScaleFor (*plan.type, size);
        preDelays[k] = preDelaySamples;
        timeScales[k] = early.timeScaleFor (size);
    }

    if (plan.type->earlyLevel > 0.0f)
        early.processGlidingRun (preDelay, preDelays, timeScales, count, run.earlyL, run.earlyR);

    levelEarlyRun (plan, count, run);
    preDelay.advanceBy ((uint32_t) count);
}

// The early sums of a run at their level; silence for a type without early reflections.
void VerbEngine::levelEarlyRun (const BlockPlan& plan, int count, InputRun& run) const noexcept
{
    // The levels in locals: the compiler cannot tell that the run's arrays do not overlap
    // them, and would load them again for every sample instead of vectorising the loop.
    const float typeLevel = plan.type->earlyLevel;
    const float extraGain = earlyGain;

    if (typeLevel > 0.0f)
    {
        for (int k = 0; k < count; ++k)
        {
            run.earlyL[k] = earlyAtLevel (run.earlyL[k], typeLevel, extraGain);
            run.earlyR[k] = earlyAtLevel (run.earlyR[k], typeLevel, extraGain);
        }
    }
    else
    {
        std::fill_n (run.earlyL, count, 0.0f);
        std::fill_n (run.earlyR, count, 0.0f);
    }
}

// The wet path of a run after the tail. Mostly DUCK is idle, no type fade runs, and the mix
// rests: then the gains stay in registers and the frame statistics take the run at once.
// Otherwise sample by sample.
void VerbEngine::processWetRun (const BlockPlan& plan, int start, int count, const InputRun& run, const StereoRun& heard) noexcept
{
    const bool steady = plan.duckIdle && !plan.switchPending && fade.fadeState == TypeFade::steady && mix.ramp.remaining == 0 && plan.stereo && !plan.dryOnly;

    if (!steady)
    {
        for (int k = 0; k < count; ++k)
            processWetSample (plan, start + k, k, run, heard);

        return;
    }

    float scaledL[runLength], scaledR[runLength];
    float* left = plan.left + start;
    float* right = plan.right + start;
    const float fadeGain = fade.fadeGain;
    const float dryGain = mix.dryGain;
    const float wetMix = mix.wetGain;
    const float gainStep = wetGain.step;
    float gain = wetGain.current;

    for (int k = 0; k < count; ++k)
    {
        const float inL = left[k];
        const float inR = right[k];
        const float wetL = run.toneL[k] * gain * fadeGain;
        const float wetR = run.toneR[k] * gain * fadeGain;
        gain += gainStep;

        // The duck gain is 1 here, so the ducked wet pair is the scaled one.
        scaledL[k] = wetL * wetMix;
        scaledR[k] = wetR * wetMix;
        left[k] = inL * dryGain + scaledL[k];
        right[k] = inR * dryGain + scaledR[k];
    }

    wetGain.current = gain;
    frameStats.addRun (heard.left, heard.right, scaledL, scaledR, scaledL, scaledR, 1.0f, count, settings.decay);
    sampleCounter += (uint64_t) count;
}

// The wet path of sample n (sample k of its run) after the tail: wet gain, duck, mix, output
// and the frame statistics. The output takes the dry input as the host gave it; the duck and
// the statistics take it as the wet path heard it.
void VerbEngine::processWetSample (const BlockPlan& plan, int n, int k, const InputRun& run, const StereoRun& heard) noexcept
{
    const float inL = plan.left[n];
    const float inR = plan.right[n];
    const float heardL = heard.left[k];
    const float heardR = heard.right[k];

    const float duckGain = plan.duckIdle ? 1.0f : ducker.process (heardL, heardR, sampleCounter, settings.duck);

    if (!plan.switchPending)
        fade.advance (false); // fading in or steady: no switch in this block

    const float wetL = run.toneL[k] * wetGain.current * fade.fadeGain;
    const float wetR = run.toneR[k] * wetGain.current * fade.fadeGain;
    wetGain.current += wetGain.step;

    mix.advance();
    const float scaledL = wetL * mix.wetGain;
    const float scaledR = wetR * mix.wetGain;
    const float wL = scaledL * duckGain;
    const float wR = scaledR * duckGain;

    if (!plan.dryOnly)
    {
        if (plan.stereo)
        {
            plan.left[n] = inL * mix.dryGain + wL;
            plan.right[n] = inR * mix.dryGain + wR;
        }
        else
        {
            plan.left[n] = 0.5f * (wL + wR) + inL * mix.dryGain;
        }
    }

    frameStats.add (heardL, heardR, scaledL, scaledR, wL, wR, duckGain, settings.decay);
    ++sampleCounter;
}

// The coefficient and gain steps land exactly on their targets at the end of the block.
void VerbEngine::finishBlock() noexcept
{
    tail.coeffCurrent = tail.coeffTarget;
    tail.coeffStep = {};
    tail.coeffRamping = false;
    wetGain.current = wetGain.target;
    wetGain.step = 0.0f;
}
