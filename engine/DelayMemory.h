#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Every delay line of one engine in a single allocation. The lines are read and written in
// lockstep (one write index for many lines), and power-of-two lines allocated one by one tend
// to start at the same offset within a 4 KB page: then the same index of every line falls into
// the same cache set, and a dozen streams fight over a set while others stay empty. Here each
// line starts on a cache line of its own and seven cache lines further round the 4 KB pattern
// than the line before, so lines in lockstep spread over the sets, wherever the allocation lands.
//
// The layout is made in two passes of the same code: the first only counts, the second hands
// out addresses in one zeroed allocation (see layOut).
class DelayMemory
{
public:
    DelayMemory() = default;
    DelayMemory (const DelayMemory&) = delete;
    DelayMemory& operator= (const DelayMemory&) = delete;

    // Runs `takeLines` (which calls take() for every line) twice: to count, then to place.
    template <typename TakeLines>
    void layOut (TakeLines&& takeLines)
    {
        begin (true);
        takeLines();
        allocate();
        begin (false);
        takeLines();
    }

    // A zeroed line of `floats` samples; nullptr while counting.
    float* take (std::size_t floats) noexcept;

    std::size_t getSizeInFloats() const noexcept { return used; }

    // Every line at once: silence them all, or find the loudest sample anywhere in them (a
    // NaN anywhere gives NaN).
    void clear() noexcept;
    float peakMagnitude() const noexcept;

    static constexpr std::size_t cacheLineFloats = 16;    // 64 bytes
    static constexpr std::size_t setPatternFloats = 1024; // 4 KB: the span of the cache-set index bits of an L1 way
    static constexpr std::size_t staggerFloats = 7 * cacheLineFloats;

private:
    void begin (bool countOnly) noexcept;
    void allocate();

    std::vector<float> storage;
    float* base = nullptr; // first cache-line boundary in storage
    std::size_t used = 0;
    std::size_t linesTaken = 0;
    bool counting = true;
};
