#pragma once

// The SSE2 paths of the engine are chosen at compile time where the CPU has them (every
// x86-64 CPU). Elsewhere (ARM hosts), or with VELMOR_PORTABLE_DSP defined, plain scalar code
// runs instead; it does the same arithmetic in the same order, so both give the same bits.
#if !defined(VELMOR_PORTABLE_DSP) && (defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64))
#define VELMOR_SSE2 1
#include <emmintrin.h>
#else
#define VELMOR_SSE2 0
#endif

// Processors with AVX2 and FMA run the network's sample loop a second time compiled for them:
// its loops over the eight lines then take one 8-lane vector instead of two 4-lane ones (and
// the scans of a block for silence and for the meter take eight samples at a time). The
// choice is made at run time, so the module itself stays SSE2 and loads on any x86-64 CPU. The
// AVX2 code does the same operations in the same order (no fused multiply-add: contraction is
// off for the whole engine), so both paths give the same bits.
#if VELMOR_SSE2 && (defined(__GNUC__) || defined(__clang__)) && !defined(VELMOR_NO_AVX2)
#define VELMOR_AVX2 1
#include <immintrin.h>
// `flatten` compiles everything the function calls from this file and the headers into it, with
// its instruction set; what it calls in other files stays the SSE2 code.
#define VELMOR_AVX2_FUNCTION __attribute__ ((target ("avx2,fma"), flatten))
// A function written with AVX2 intrinsics, called only from AVX2 code.
#define VELMOR_AVX2_TARGET __attribute__ ((target ("avx2,fma")))
#else
#define VELMOR_AVX2 0
#endif

namespace Simd
{
/** Whether this processor and its operating system run AVX2 and FMA code. */
inline bool hasAvx2() noexcept
{
#if VELMOR_AVX2
    static const bool available = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    }();
    return available;
#else
    return false;
#endif
}
} // namespace Simd
