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

    const VerbTypeParams* type = &VerbTypeParams::forType (currentType);
    const bool dryOnly = mix.beginBlock();

    // With pre-delay and size staying put the early taps read from fixed positions all
    // block, and a run of samples is read tap by tap ahead of the sample loop. A type fade
    // may switch the early reflections on in the middle of the block.
    EarlyReflections::Positions tapPositions;
    const bool tapsGlide = !preDelayRamp.staysPut (numSamples) || !sizeRamp.staysPut (numSamples);
    const bool earlyAhead = !tapsGlide && (type->earlyLevel > 0.0f || VerbTypeParams::forType (settings.type).earlyLevel > 0.0f);

    if (!tapsGlide)
        early.locate (preDelayRamp.current, sizeRamp.current, tapPositions);

    const bool duckIdle = ducker.isIdle (settings.duck);
    const bool stereo = channels == 2;
    float* left = block.getWritePointer (0);
    float* right = stereo ? block.getWritePointer (1) : nullptr;

    float earlyRunL[runLength], earlyRunR[runLength];
    float diffusedRunL[runLength], diffusedRunR[runLength];
    float sizeScaleRun[runLength];
    float filteredRunL[runLength], filteredRunR[runLength];

    // At the silent point of a type fade the design snaps the low cut to its target, so
    // while a switch may come the input stages run sample by sample, after the fade step.
    const bool switchPending = settings.type != currentType || fade.fadeState == TypeFade::fadingOut;
    const int stretch = switchPending ? 1 : runLength;

    for (int runStart = 0; runStart < numSamples; runStart += stretch)
    {
        const int runEnd = std::min (numSamples, runStart + stretch);

        // The low cut and the pre-delay lines depend on the input alone, so a run of input
        // is filtered and stored before the wet path reads it.
        if (switchPending && fade.advance (settings.type != currentType))
        {
            switchTypeAtSilentPoint();
            type = &VerbTypeParams::forType (currentType);

            // The switch lands the size on its target; a size that stayed put just short
            // of it moves the taps here.
            if (!tapsGlide)
                early.locate (preDelayRamp.current, sizeRamp.current, tapPositions);
        }

        const int count = runEnd - runStart;
        lowCut.processRun (left + runStart, (stereo ? right : left) + runStart, count, filteredRunL, filteredRunR);

        for (int k = 0; k < count; ++k)
            preDelay.writeAhead ((uint32_t) k, filteredRunL[k], filteredRunR[k]);

        if (duckIdle)
            ducker.followEnvelopeRun (left + runStart, (stereo ? right : left) + runStart, count);

        if (earlyAhead)
            early.processRun (preDelay, tapPositions, runEnd - runStart, earlyRunL, earlyRunR);

        // Pre-delayed reads, early reflections and the size of every sample of the stretch.

        if (!tapsGlide)
        {
            preDelay.readRun (preDelayRamp.current, count, diffusedRunL, diffusedRunR);
            const float sizeScale = type->sizeScaleMin + (type->sizeScaleMax - type->sizeScaleMin) * sizeRamp.current;
            const float earlyLevel = type->earlyLevel;

            for (int k = 0; k < count; ++k)
                sizeScaleRun[k] = sizeScale;

            if (earlyLevel > 0.0f)
            {
                for (int k = 0; k < count; ++k)
                {
                    earlyRunL[k] = earlyRunL[k] * earlyLevel * earlyGain;
                    earlyRunR[k] = earlyRunR[k] * earlyLevel * earlyGain;
                }
            }
            else
            {
                std::fill_n (earlyRunL, count, 0.0f);
                std::fill_n (earlyRunR, count, 0.0f);
            }

            preDelay.advanceBy ((uint32_t) count);
            preDelayRamp.skip (count);
            sizeRamp.skip (count);
        }

        for (int n = runStart; tapsGlide && n < runEnd; ++n)
        {
            const int k = n - runStart;
            const float preDelaySamples = preDelayRamp.advance();
            diffusedRunL[k] = preDelay.readLeft (preDelaySamples);
            diffusedRunR[k] = preDelay.readRight (preDelaySamples);
            const float size = sizeRamp.advance();
            sizeScaleRun[k] = type->sizeScaleMin + (type->sizeScaleMax - type->sizeScaleMin) * size;

            float earlyL = 0.0f;
            float earlyR = 0.0f;

            if (type->earlyLevel > 0.0f)
            {
                if (earlyAhead)
                {
                    earlyL = earlyRunL[k];
                    earlyR = earlyRunR[k];
                }
                else
                {
                    early.locate (preDelaySamples, size, tapPositions);
                    early.process (preDelay, tapPositions, earlyL, earlyR);
                }

                earlyL = earlyL * type->earlyLevel * earlyGain;
                earlyR = earlyR * type->earlyLevel * earlyGain;
            }

            earlyRunL[k] = earlyL;
            earlyRunR[k] = earlyR;
            preDelay.advance();
        }

        diffuser.processRun (diffusedRunL, diffusedRunR, count);

        // Late tail, wet gain, duck, mix and the frame statistics.
        for (int n = runStart; n < runEnd; ++n)
        {
            const int k = n - runStart;
            const float inL = left[n];
            const float inR = stereo ? right[n] : inL;

            const float duckGain = duckIdle ? 1.0f : ducker.process (inL, inR, sampleCounter, settings.duck);

            if (!switchPending)
                fade.advance (false); // fading in or steady: no switch in this block

            tail.process (diffusedRunL[k], diffusedRunR[k], earlyRunL[k], earlyRunR[k], sizeScaleRun[k], type->lateLevel,
                          lateGain);

            const float wetL = tail.toneL * wetGain.current * fade.fadeGain;
            const float wetR = tail.toneR * wetGain.current * fade.fadeGain;
            wetGain.current += wetGain.step;

            mix.advance();
            const float scaledL = wetL * mix.wetGain;
            const float scaledR = wetR * mix.wetGain;
            const float wL = scaledL * duckGain;
            const float wR = scaledR * duckGain;

            if (!dryOnly)
            {
                if (stereo)
                {
                    left[n] = inL * mix.dryGain + wL;
                    right[n] = inR * mix.dryGain + wR;
                }
                else
                {
                    left[n] = 0.5f * (wL + wR) + inL * mix.dryGain;
                }
            }

            frameStats.add (inL, inR, scaledL, scaledR, wL, wR, duckGain, settings.decay);
            ++sampleCounter;
        }
    }

    tail.coeffCurrent = tail.coeffTarget;
    tail.coeffStep = {};
    tail.coeffRamping = false;
    wetGain.current = wetGain.target;
    wetGain.step = 0.0f;
}
