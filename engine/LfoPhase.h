#pragma once

#include <cstdint>

// The tail's modulation phases, in cycles.
namespace LfoPhase
{
// One sample: forwards by `increment`, wrapping at 1. The same operations as the tail's
// per-sample modulation, so the two stay bit for bit alike.
inline float step (float phase, float increment) noexcept
{
    phase = phase + increment;
    return phase - (phase >= 1.0f ? 1.0f : 0.0f);
}

// `count` calls of step() at once, with exactly their result: the phase after a rest must be
// where sample-by-sample running would have left it, or the modulation of the next note
// would differ. Within one binade of the phase every step adds the same rounded amount, so a
// stretch of steps there is one multiplication; the steps that cross a binade or wrap are
// taken one at a time.
float skip (float phase, float increment, uint32_t count) noexcept;
} // namespace LfoPhase
