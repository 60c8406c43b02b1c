#pragma once

#include <array>
#include <cstddef>

// The normalised 8 x 8 Hadamard matrix as an in-place butterfly (natural order): every
// output hears every input with equal weight, and the 1 / sqrt 8 scale keeps energy, so
// the feedback loop neither gains nor loses level through the mixing.
struct Hadamard8
{
    static constexpr float scale = 0.35355338f; // 1 / sqrt 8

    static void inPlace (std::array<float, 8>& a) noexcept
    {
        for (std::size_t h = 1; h < 8; h *= 2)
        {
            for (std::size_t block = 0; block < 8; block += 2 * h)
            {
                for (std::size_t j = block; j < block + h; ++j)
                {
                    const float sum = a[j] + a[j + h];
                    const float difference = a[j] - a[j + h];
                    a[j] = sum;
                    a[j + h] = difference;
                }
            }
        }

        for (auto& x : a)
            x *= scale;
    }
};
