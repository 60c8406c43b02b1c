#pragma once

/** The level meter's reading of one channel of a block: the largest sample magnitude, where a
    sample that is not a finite number, or lies beyond `ceiling`, reads as `ceiling`. The meter
    then shows the loudest it can, never NaN or infinity, and the next clean block shows the real
    level again. */
namespace PeakScan
{
/** Four lanes at a time where the CPU has SSE2, eight with AVX2; the same bits as `peakReference`. */
float peak (const float* samples, int count, float ceiling) noexcept;

/** One sample at a time: the plain definition that the fast path is held to. */
float peakReference (const float* samples, int count, float ceiling) noexcept;
} // namespace PeakScan
