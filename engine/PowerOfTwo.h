#pragma once

#include <cstdint>

// Delay buffers are powers of two long so that indices wrap with a mask.
struct PowerOfTwo
{
    static constexpr uint32_t atLeast (uint32_t n) noexcept
    {
        uint32_t length = 1;

        while (length < n)
            length <<= 1;

        return length;
    }
};
