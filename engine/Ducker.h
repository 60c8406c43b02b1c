#pragma once

#include "DspKernels.h"

#include <cstdint>

// DUCK: a peak follower on the dry input drives a wet gain that dips while the input is loud
// and swells back in the gaps. Full DUCK takes the reverb down by up to 24 dB.
class Ducker
{
public:
    static constexpr float maxDepthDb = 24.0f;
    static constexpr float floorDb = -40.0f;     // below this level the reverb is left alone
    static constexpr float fullDepthDb = -20.0f; // from here up the full depth applies
    static constexpr uint64_t refreshMask = 15;  // the target follows the envelope every 16 samples

    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    // One sample of the dry input; returns the smoothed wet gain factor.
    float process (float inL, float inR, uint64_t sampleCounter, float duck) noexcept
    {
        followEnvelope (inL, inR);

        if ((sampleCounter & refreshMask) == 0)
            duckTarget = targetFor (envelope, duck);

        duckGain += (duckTarget - duckGain) * (duckGain > duckTarget ? gainAttack : gainRelease);
        return duckGain;
    }

    // With DUCK at 0 and the gain back at 1, every step would leave the gain at exactly 1:
    // only the envelope needs to follow the input, ready for when DUCK is turned up.
    bool isIdle (float duck) const noexcept { return !(duck > 0.0f) && duckGain == 1.0f && duckTarget == 1.0f; }

    void followEnvelope (float inL, float inR) noexcept
    {
        envelope = DspKernels::envelopeStep (envelope, inL, inR, envelopeAttack, envelopeRelease);
    }

    // One envelope step from `level`, for loops that hold the envelope in a register.
    float followedEnvelope (float level, float inL, float inR) const noexcept
    {
        return DspKernels::envelopeStep (level, inL, inR, envelopeAttack, envelopeRelease);
    }

    // The wanted wet gain for an envelope level and a duck amount.
    static float targetFor (float envelopeLevel, float duck) noexcept;

    float envelope = 0.0f;
    float duckGain = 1.0f;
    float duckTarget = 1.0f;

private:
    float envelopeAttack = 0.0f;  // 5 ms
    float envelopeRelease = 0.0f; // 100 ms
    float gainAttack = 0.0f;      // 10 ms
    float gainRelease = 0.0f;     // 150 ms
};
