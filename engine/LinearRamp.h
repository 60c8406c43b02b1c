#pragma once

#include <cstdint>

// A control ramp of fixed length. A new value while a ramp runs restarts it from the present
// value with the full length, so with blocks shorter than the ramp the value closes a fixed
// fraction of the remaining distance per block.
class LinearRamp
{
public:
    float current = 0.0f;
    float target = 0.0f;
    float step = 0.0f;
    int32_t remaining = 0;

    void setLength (int32_t lengthInSamples) noexcept { length = lengthInSamples; }

    // A ramp that finishes its run when the same target arrives again, instead of
    // restarting. The mix needs this: restarted every block it would only approach
    // 0 or 1 and never arrive, leaving the dry signal faintly in a wet-only mix.
    void setFinishesOnRepeat (bool shouldFinish) noexcept { finishesOnRepeat = shouldFinish; }
    int32_t getLength() const noexcept { return length; }

    void setTarget (float value) noexcept;
    void jumpTo (float value) noexcept;

    // True when `samples` steps would leave `current` exactly where it is: at rest, or a step
    // too small to change `current` (one add that changes nothing changes nothing the next
    // time either) with no landing on a different target within those samples. A ramp
    // restarted every block towards the same target ends up here after a while.
    bool staysPut (int samples) const noexcept
    {
        return remaining == 0 || (current + step == current && (remaining > samples || current == target));
    }

    // `samples` steps of a ramp that stays put: only the count moves on.
    void skip (int samples) noexcept { remaining = remaining > samples ? remaining - samples : 0; }

    // One sample forwards; lands exactly on the target when the count runs out.
    float advance() noexcept
    {
        if (remaining > 0)
        {
            --remaining;
            current += step;

            if (remaining == 0)
                current = target;
        }

        return current;
    }

private:
    int32_t length = 0;
    bool finishesOnRepeat = false;
};
