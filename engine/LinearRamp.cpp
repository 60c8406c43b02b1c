/*
 * Plans ramps: equal steps from the present value over the full length, or an instant jump.
 */
#include "LinearRamp.h"

void LinearRamp::setTarget (float value) noexcept
{
    // Same target: nothing to do at rest, nor while finishesOnRepeat lets the run finish.
    if (value == target && (remaining == 0 || finishesOnRepeat))
        return;

    target = value;

    if (length <= 0)
    {
        current = value;
        step = 0.0f;
        remaining = 0;
        return;
    }

    remaining = length;
    step = (value - current) / (float) length;
}

void LinearRamp::jumpTo (float value) noexcept
{
    current = value;
    target = value;
    step = 0.0f;
    remaining = 0;
}
