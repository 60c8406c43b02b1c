#pragma once

#include <array>

// The normalised 8 x 8 Hadamard matrix as an in-place butterfly (natural order, spans 1, 2
// and 4): every output hears every input with equal weight, and the 1 / sqrt 8 scale keeps
// energy, so the feedback loop neither gains nor loses level through the mixing. Written
// out in full: 24 additions and 8 multiplications, no loop bookkeeping.
struct Hadamard8
{
    static constexpr float scale = 0.35355338f; // 1 / sqrt 8

    static void inPlace (std::array<float, 8>& a) noexcept
    {
        // span 1
        const float b0 = a[0] + a[1], b1 = a[0] - a[1];
        const float b2 = a[2] + a[3], b3 = a[2] - a[3];
        const float b4 = a[4] + a[5], b5 = a[4] - a[5];
        const float b6 = a[6] + a[7], b7 = a[6] - a[7];

        // span 2
        const float c0 = b0 + b2, c2 = b0 - b2;
        const float c1 = b1 + b3, c3 = b1 - b3;
        const float c4 = b4 + b6, c6 = b4 - b6;
        const float c5 = b5 + b7, c7 = b5 - b7;

        // span 4
        a[0] = (c0 + c4) * scale;
        a[4] = (c0 - c4) * scale;
        a[1] = (c1 + c5) * scale;
        a[5] = (c1 - c5) * scale;
        a[2] = (c2 + c6) * scale;
        a[6] = (c2 - c6) * scale;
        a[3] = (c3 + c7) * scale;
        a[7] = (c3 - c7) * scale;
    }
};
