#pragma once

#include "engine/Simd.h"

/** The level meter's reading of one channel of a block: the largest sample magnitude, where a
    sample that is not a finite number, or lies beyond `ceiling`, reads as `ceiling`. The meter
    then shows the loudest it can, never NaN or infinity, and the next clean block shows the real
    level again. */
namespace PeakScan
{
/** Eight lanes at a time where the processor has AVX2, four otherwise (SSE2, every x86-64
    CPU); the same bits as `peakReference`. */
float peak (const float* samples, int count, float ceiling) noexcept;

/** The two paths `peak` chooses from, for the tests that hold each to the reference: four lanes
    where the build has SSE2 (the plain loop elsewhere), and eight, to be called only where
    Simd::hasAvx2() says the processor runs them. */
float peakSse2 (const float* samples, int count, float ceiling) noexcept;
#if VELMOR_AVX2
float peakAvx2 (const float* samples, int count, float ceiling) noexcept;
#endif

/** One sample at a time: the plain definition that the fast path is held to. */
float peakReference (const float* samples, int count, float ceiling) noexcept;
} // namespace PeakScan
