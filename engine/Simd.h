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
