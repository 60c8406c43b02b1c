#pragma once

#include "LinearRamp.h"

// MIX: an equal-power blend of dry and wet, ramped over 30 ms. The gains are only recomputed
// while the ramp moves, so a steady mix costs two multiplies per channel.
class DryWetMix
{
public:
    void prepare (double sampleRate) noexcept;
    void jumpTo (float mix) noexcept;
    void setTarget (float mix) noexcept { ramp.setTarget (mix); }

    // At the start of a block: gains of the present value, and whether the wet path may be
    // left out of the output entirely (mix at rest at 0).
    bool beginBlock() noexcept;

    // One sample: advances the ramp if it runs.
    void advance() noexcept
    {
        if (ramp.remaining == 0)
            return;

        ramp.advance();
        computeGains (ramp.current, dryGain, wetGain);
    }

    static void computeGains (float mix, float& dry, float& wet) noexcept;

    LinearRamp ramp;
    float dryGain = 1.0f;
    float wetGain = 0.0f;
};
