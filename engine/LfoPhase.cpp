#include "LfoPhase.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
// The power of two just above a positive normal float, the top of its binade: its biased
// exponent plus one, moved into a double's exponent field.
double binadeTop (float value) noexcept
{
    uint32_t bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    const auto exponent = (uint64_t) ((bits >> 23) & 0xffu) - 127u + 1u;
    const uint64_t topBits = (exponent + 1023u) << 52;
    double top = 0.0;
    std::memcpy (&top, &topBits, sizeof (top));
    return top;
}
} // namespace

float LfoPhase::skip (float phase, float increment, uint32_t count) noexcept
{
    while (count > 0)
    {
        phase = step (phase, increment);
        --count;

        if (count == 0 || !(phase >= FLT_MIN))
            continue;

        // The binade [top / 2, top) holding the phase; top is at most 1, so no wrap is inside.
        const double top = binadeTop (phase);

        // Steps whose exact sum stays below the top keep the grid; one short to be safe.
        const float amount = (phase + increment) - phase;

        if (amount == 0.0f)
            return phase; // the increment is lost in the rounding: the phase stands still

        const double room = (top - (double) increment - (double) phase) / (double) amount;

        if (!(room >= 2.0))
            continue;

        // Inside the binade the sum is rounded to the same grid every step, so it moves by
        // the same amount, unless the increment falls exactly half way between two grid
        // points: then ties round to even and the amount can alternate. Two steps tell.
        const float next = phase + amount;

        if ((next + increment) - next != amount)
            continue;

        const auto whole = (uint32_t) std::fmin (std::floor (room) - 1.0, (double) count);
        phase = (float) ((double) phase + (double) whole * (double) amount);
        count -= whole;
    }

    return phase;
}
