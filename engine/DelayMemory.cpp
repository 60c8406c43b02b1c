#include "DelayMemory.h"

#include <algorithm>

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
