#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

// What the reverb takes from the host's input. Upstream plug-ins and broken files do send NaN,
// infinite and absurdly large samples; one of them inside the feedback network would ring in
// it for good. So the wet path hears a non-finite sample as silence and a finite one limited
// to a ceiling far above any real signal, where no setting can overflow the network. The dry
// path keeps what the host gave.
//
// The same place decides what counts as silence, for the engine's rest between notes.
namespace InputGuard
{
constexpr float ceiling = 64.0f;       // +36 dBFS
constexpr float silenceLevel = 1.0e-7f; // -140 dBFS: below this the input, and a tail, is silence

// The sample the wet path hears. Branch-free so that a run of it vectorises: NaN and the
// infinities fail the finite test, anything else is clamped.
inline float safeSample (float x) noexcept
{
    const float clamped = x < -ceiling ? -ceiling : (x > ceiling ? ceiling : x);
    return std::fabs (x) <= FLT_MAX ? clamped : 0.0f;
}

inline void safeRun (const float* __restrict in, float* __restrict out, int count) noexcept
{
    for (int k = 0; k < count; ++k)
        out[k] = safeSample (in[k]);
}

// A sample the reverb would answer: finite and above the silence level. Tested on the bits of
// the magnitude, which order positive floats as their values do and put the infinities and
// NaN above every finite value: one unsigned comparison, which vectorises.
inline bool isAudible (float x) noexcept
{
    uint32_t bits = 0;
    std::memcpy (&bits, &x, sizeof (bits));
    constexpr uint32_t silenceBits = 0x33d6bf95u; // the bits of silenceLevel
    constexpr uint32_t infinityBits = 0x7f800000u;
    return (bits & 0x7fffffffu) - (silenceBits + 1u) < infinityBits - (silenceBits + 1u);
}

// The first sample of either channel that is audible, or `count` if none is. Chunks of
// samples are tested whole (that vectorises); only an audible chunk is searched sample by
// sample.
int firstAudible (const float* left, const float* right, int count) noexcept;

// The last audible sample of either channel, or -1 if none is.
int lastAudible (const float* left, const float* right, int count) noexcept;
} // namespace InputGuard
