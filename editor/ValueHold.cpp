/*
 * Feeds one reading in: the first fills shown and pending, later ones go to mode 2's window mean
 * or mode 0's peak hold.
 */
#include "ValueHold.h"

void ValueHold::push (float value)
{
    if (!valid)
    {
        shown = pending = value;
        valid = true;
        tickCount = 0;
        holdTicks = mode == 2 ? 0 : holdPushes;
        return;
    }

    if (mode == 2)
    {
        sum += value;
        ++tickCount;
        ++sumCount;

        if (tickCount >= windowPushes)
        {
            shown = sum / (float) sumCount;
            pending = value;
            tickCount = 0;
            sum = 0.0f;
            sumCount = 0;
        }
        return;
    }

    if (value > shown)
    {
        shown = pending = value;
        holdTicks = holdPushes;
        tickCount = 0;
        return;
    }

    if (value > pending)
        pending = value;
    if (holdTicks > 0)
        --holdTicks;

    if (++tickCount >= windowPushes)
    {
        // While a peak's hold lasts, closing windows leave shown alone; the first close after
        // holdTicks reaches 0 drops it to that window's largest value.
        if (holdTicks == 0)
            shown = pending;
        pending = value;
        tickCount = 0;
    }
}
