#pragma once

#include <algorithm>
#include <ctime>

// CPU time of the calling thread, so that other processes on the machine do not count against
// a paint or a tick.
inline double threadSeconds()
{
    timespec now{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
}

// The best of `repeats` rounds of `count` calls of `work`, in microseconds per call.
template <typename Work>
double bestMicroseconds (int count, int repeats, Work&& work)
{
    double best = 1.0e30;
    for (int r = 0; r < repeats; ++r)
    {
        const auto start = threadSeconds();
        for (int i = 0; i < count; ++i)
            work();
        best = std::min (best, (threadSeconds() - start) / count * 1.0e6);
    }
    return best;
}
