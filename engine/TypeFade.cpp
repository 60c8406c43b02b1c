/*
 * Sets the fade's per-sample gain step from the rate and restores full steady gain.
 */
#include "TypeFade.h"

namespace
{
constexpr double halfFadeSeconds = 0.025;
}

void TypeFade::prepare (double sampleRate) noexcept
{
    // At 48 kHz the step is 1 / (0.025 * 48000) = 1/1200, so each half of the fade lasts 1200
    // samples.
    fadeStep = (float) (1.0 / (halfFadeSeconds * sampleRate));
}

void TypeFade::reset() noexcept
{
    fadeState = steady;
    fadeGain = 1.0f;
}
