#include "DelayMemory.h"

#include <algorithm>
#include <cmath>

void DelayMemory::begin (bool countOnly) noexcept
{
    counting = countOnly;
    used = 0;
    linesTaken = 0;
}

void DelayMemory::allocate()
{
    // The vector's own alignment is 16 bytes; one cache line more leaves room to start on one.
    storage.assign (used + cacheLineFloats, 0.0f);
    const auto address = reinterpret_cast<std::uintptr_t> (storage.data());
    const auto misalignment = address % (cacheLineFloats * sizeof (float));
    base = storage.data() + (misalignment == 0 ? 0 : (cacheLineFloats * sizeof (float) - misalignment) / sizeof (float));
}

float* DelayMemory::take (std::size_t floats) noexcept
{
    // The next start that lies `linesTaken` staggers round the set pattern.
    const std::size_t wanted = (linesTaken * staggerFloats) % setPatternFloats;
    const std::size_t start = used + (wanted + setPatternFloats - used % setPatternFloats) % setPatternFloats;
    used = start + (floats + cacheLineFloats - 1) / cacheLineFloats * cacheLineFloats;
    ++linesTaken;

    if (counting)
        return nullptr;

    std::fill_n (base + start, floats, 0.0f);
    return base + start;
}

void DelayMemory::clear() noexcept
{
    std::fill_n (base, used, 0.0f);
}

float DelayMemory::peakMagnitude() const noexcept
{
    // Eight running maxima, so the loop vectorises; a NaN sample makes its lane NaN and stays.
    constexpr std::size_t lanes = 8;
    float peaks[lanes] = {};
    const std::size_t whole = used / lanes * lanes;

    for (std::size_t i = 0; i < whole; i += lanes)
        for (std::size_t j = 0; j < lanes; ++j)
        {
            const float magnitude = std::fabs (base[i + j]);
            peaks[j] = magnitude > peaks[j] || magnitude != magnitude ? magnitude : peaks[j];
        }

    float peak = 0.0f;

    for (std::size_t i = whole; i < used; ++i)
        peak = std::fabs (base[i]) > peak || base[i] != base[i] ? std::fabs (base[i]) : peak;

    for (float p : peaks)
        peak = p > peak || p != p ? p : peak;

    return peak;
}
