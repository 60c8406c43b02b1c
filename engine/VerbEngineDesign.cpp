// The block-rate part of VerbEngine: the glides of the design inputs and the filter design.
#include "VerbEngine.h"

#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double glideSeconds = 0.05;
constexpr double toneTopHz = 20000.0;
constexpr double maxToneRatio = 0.45; // of the sample rate

// Log-domain glide: equal ratios per block, so 100 Hz to 1 kHz takes as long as 1 to 10 kHz.
float glideLog (float current, float target, double amount, double snapRatio) noexcept
{
    if (current == target)
        return current;

    const double v = std::exp (std::log ((double) current) + (std::log ((double) target) - std::log ((double) current)) * amount);
    // Snapping to the target once within a relative distance makes the glide end exactly on the
    // target, which lets designInputsUnchanged see equality and stop redesigning.
    return std::abs (v - (double) target) < snapRatio * (double) target ? target : (float) v;
}

float glideLinear (float current, float target, double amount, double snapDistance) noexcept
{
    if (current == target)
        return current;

    const double v = (double) current + ((double) target - (double) current) * amount;
    return std::abs (v - (double) target) < snapDistance ? target : (float) v;
}
} // namespace

void VerbEngine::glideControls (int numSamples) noexcept
{
    // Per-block share of a one-pole glide with a 50 ms time constant. For example, 512 samples at
    // 48 kHz give 1 − exp(−512/2400) ≈ 0.19 of the remaining distance. A zero or negative count
    // gives 1, so every control jumps to its target.
    const double amount = numSamples > 0 ? 1.0 - std::exp (-(double) numSamples / (glideSeconds * sampleRate)) : 1.0;
    currentLowCut = glideLog (currentLowCut, settings.lowcut, amount, 0.001);
    currentLowDamp = glideLinear (currentLowDamp, settings.lowdamp, amount, 1.0e-4);
    currentHighDamp = glideLinear (currentHighDamp, settings.highdamp, amount, 1.0e-4);
    currentDecay = glideLog (currentDecay, settings.decay, amount, 1.0e-4);
}

bool VerbEngine::designInputsUnchanged() const noexcept
{
    // Exact float equality is meaningful here because the glides snap onto their targets and then
    // stay put.
    return cacheValid && cache.lowCut == currentLowCut && cache.lowDamp == currentLowDamp && cache.highDamp == currentHighDamp && cache.decay == currentDecay && cache.size == sizeRamp.current && cache.type == currentType;
}

void VerbEngine::updateCoefficients (int numSamples) noexcept
{
    glideControls (numSamples);

    // A forced update or a block without samples always redesigns, even when the inputs match the
    // cache.
    if (numSamples > 0 && !forceUpdate && designInputsUnchanged())
    {
        tail.coeffRamping = false;
        wetGain.step = 0.0f;
        return;
    }

    cache = {currentLowCut, currentLowDamp, currentHighDamp, currentDecay, sizeRamp.current, currentType};
    cacheValid = true;
    ++designCount;

    lowCut.design (sampleRate, (double) currentLowCut);

    // The tone filter darkens the whole wet signal with HIGH DAMP: 20 kHz at 0, 2 kHz at 1.
    const double highDamp = std::clamp ((double) currentHighDamp, 0.0, 1.0);
    // The tone corner falls by a decade over HIGH DAMP. For example, 0.5 gives 20000·10^−0.5 ≈
    // 6325 Hz. At 44.1 kHz the cap of 0.45·44100 = 19845 Hz keeps the 20 kHz top below Nyquist.
    const double toneHz = std::min (maxToneRatio * sampleRate, toneTopHz * std::pow (10.0, -highDamp));
    // One-pole coefficient for the corner. For example, 6325 Hz at 48 kHz gives 1 − exp(−0.828) ≈
    // 0.56.
    tail.toneCoeff = (float) (1.0 - std::exp (-2.0 * pi * toneHz / sampleRate));

    designTail();

    // Jumping to the new design leaves no ramp to run, and clears the force flag so the next block
    // may skip again.
    if (forceUpdate || numSamples <= 0)
    {
        tail.coeffCurrent = tail.coeffTarget;
        tail.coeffStep = {};
        tail.coeffRamping = false;
        wetGain.current = wetGain.target;
        wetGain.step = 0.0f;
        forceUpdate = false;
        return;
    }

    // Reach the new design by equal per-sample steps over this block.
    const float r = 1.0f / (float) numSamples;
    bool anyStep = false;

    for (size_t k = 0; k < TailNetwork::numCoefficients; ++k)
    {
        for (size_t i = 0; i < TailNetwork::numLines; ++i)
        {
            const float step = (tail.coeffTarget[k][i] - tail.coeffCurrent[k][i]) * r;
            tail.coeffStep[k][i] = step;
            // When every step is zero, the tail is told not to ramp at all this block.
            anyStep = anyStep || step != 0.0f;
        }
    }

    tail.coeffRamping = anyStep;
    wetGain.step = (wetGain.target - wetGain.current) * r;
}

void VerbEngine::designTail() noexcept
{
    const auto& type = VerbTypeParams::forType (currentType);
    const double size = (double) sizeRamp.current;
    // The size maps linearly between the type's factors. For example, Hall at size 0.5 gives 0.6 +
    // 0.9·0.5 = 1.05.
    const double scale = (double) type.sizeScaleMin + ((double) type.sizeScaleMax - (double) type.sizeScaleMin) * size;
    const double lowK = DecayDesign::lowDecayFactor ((double) currentLowDamp);
    const double highK = DecayDesign::highDecayFactor ((double) currentHighDamp, (double) type.highRatioScale);

    double sumOfLogMidGains = 0.0;

    for (int line = 0; line < TailNetwork::numLines; ++line)
    {
        const auto result = decayDesign.designLine (tail.loopLengthSamples (line, scale), (double) currentDecay, lowK,
                                                    highK, tail.coeffTarget, line);
        // The log mid-band loop gains of all lines are summed, and outputGainFor turns this sum
        // into the wet gain target.
        sumOfLogMidGains += std::log (result.midLoopGain);
    }

    wetGain.target = (float) DecayDesign::outputGainFor (sumOfLogMidGains, (double) type.outputGain);
}
