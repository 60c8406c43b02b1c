/*
 * Finds the first and the last audible sample of a stereo block. Each 64-sample chunk gets one
 * pass that only ORs the isAudible() tests together, using the AVX2 build when the processor has
 * it, and only a chunk that passes is searched sample by sample.
 */
#include "InputGuard.h"

#include "Simd.h"

namespace
{
constexpr int chunk = 64;

// Whether any sample of a chunk is audible, without branches.
inline bool anyAudibleInChunk (const float* left, const float* right, int count) noexcept
{
    // The results are ORed instead of returning early, so the loop has no branch.
    uint32_t any = 0;

    for (int k = 0; k < count; ++k)
        any |= (uint32_t) InputGuard::isAudible (left[k]) | (uint32_t) InputGuard::isAudible (right[k]);

    return any != 0;
}

#if VELMOR_AVX2
// The same test eight samples to a register: between notes the engine's whole cost is
// little more than this scan.
VELMOR_AVX2_TARGET bool anyAudibleInChunkAvx2 (const float* left, const float* right, int count) noexcept
{
    return anyAudibleInChunk (left, right, count);
}
#endif

bool anyAudible (const float* left, const float* right, int count) noexcept
{
#if VELMOR_AVX2
    if (Simd::hasAvx2())
        return anyAudibleInChunkAvx2 (left, right, count);
#endif
    return anyAudibleInChunk (left, right, count);
}
} // namespace

int InputGuard::firstAudible (const float* left, const float* right, int count) noexcept
{
    for (int start = 0; start < count; start += chunk)
    {
        const int n = count - start < chunk ? count - start : chunk;

        if (!anyAudible (left + start, right + start, n))
            continue;

        for (int k = start; k < start + n; ++k)
            if (isAudible (left[k]) || isAudible (right[k]))
                return k;
    }

    return count;
}

int InputGuard::lastAudible (const float* left, const float* right, int count) noexcept
{
    // Chunks run backwards from the end; with count 150 they are 86-149, 22-85, then 0-21.
    for (int end = count; end > 0; end -= chunk)
    {
        const int n = end < chunk ? end : chunk;
        const int start = end - n;

        if (!anyAudible (left + start, right + start, n))
            continue;

        for (int k = end - 1; k >= start; --k)
            if (isAudible (left[k]) || isAudible (right[k]))
                return k;
    }

    // Also -1 for count 0, where no chunk is tested.
    return -1;
}
