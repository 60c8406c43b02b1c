/*
 * Sets up MIX's 30 ms ramp and maps a mix value to equal-power dry and wet gains.
 */
#include "DryWetMix.h"

#include <cmath>

namespace
{
constexpr double rampSeconds = 0.03;
constexpr float halfPi = 1.5707963267948966f;
} // namespace

void DryWetMix::prepare (double sampleRate) noexcept
{
    // At 48 kHz the ramp runs 1440 samples.
    ramp.setLength ((int32_t) std::round (rampSeconds * sampleRate));
    ramp.setFinishesOnRepeat (true);
}

void DryWetMix::jumpTo (float mix) noexcept
{
    ramp.jumpTo (mix);
    computeGains (mix, dryGain, wetGain);
}

bool DryWetMix::beginBlock() noexcept
{
    computeGains (ramp.current, dryGain, wetGain);
    // Only a finished ramp resting at or below 0 lets the wet path be skipped.
    return ramp.remaining == 0 && ramp.current <= 0.0f;
}

void DryWetMix::computeGains (float mix, float& dry, float& wet) noexcept
{
    if (mix <= 0.0f)
    {
        dry = 1.0f;
        wet = 0.0f;
    }
    else if (mix >= 1.0f)
    {
        dry = 0.0f;
        wet = 1.0f;
    }
    else
    {
        // cos^2 + sin^2 = 1: at mix 0.5 both gains are about 0.707.
        dry = std::cos (mix * halfPi);
        wet = std::sin (mix * halfPi);
    }
}
