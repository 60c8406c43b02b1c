#include "InputGuard.h"

namespace
{
constexpr int chunk = 16;

// How many samples of a chunk are audible, without branches.
int countAudible (const float* left, const float* right, int count) noexcept
{
    int audible = 0;

    for (int k = 0; k < count; ++k)
        audible += (InputGuard::isAudible (left[k]) ? 1 : 0) + (InputGuard::isAudible (right[k]) ? 1 : 0);

    return audible;
}
} // namespace

int InputGuard::firstAudible (const float* left, const float* right, int count) noexcept
{
    for (int start = 0; start < count; start += chunk)
    {
        const int n = count - start < chunk ? count - start : chunk;

        if (countAudible (left + start, right + start, n) == 0)
            continue;

        for (int k = start; k < start + n; ++k)
            if (isAudible (left[k]) || isAudible (right[k]))
                return k;
    }

    return count;
}

int InputGuard::lastAudible (const float* left, const float* right, int count) noexcept
{
    for (int end = count; end > 0; end -= chunk)
    {
        const int n = end < chunk ? end : chunk;
        const int start = end - n;

        if (countAudible (left + start, right + start, n) == 0)
            continue;

        for (int k = end - 1; k >= start; --k)
            if (isAudible (left[k]) || isAudible (right[k]))
                return k;
    }

    return -1;
}
