/*
 * Computes the ducker's one-pole smoothing coefficients and maps an envelope level to the wet gain
 * target that process() glides towards.
 */
#include "Ducker.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double envelopeAttackSeconds = 0.005;
constexpr double envelopeReleaseSeconds = 0.1;
constexpr double gainAttackSeconds = 0.01;
constexpr double gainReleaseSeconds = 0.15;

float onePoleCoefficient (double seconds, double sampleRate)
{
    // 1 - e^(-1 / (seconds x rate)): 10 ms at 48 kHz gives about 0.00208.
    return (float) (1.0 - std::exp (-1.0 / (seconds * sampleRate)));
}
} // namespace

void Ducker::prepare (double sampleRate) noexcept
{
    envelopeAttack = onePoleCoefficient (envelopeAttackSeconds, sampleRate);
    envelopeRelease = onePoleCoefficient (envelopeReleaseSeconds, sampleRate);
    gainAttack = onePoleCoefficient (gainAttackSeconds, sampleRate);
    gainRelease = onePoleCoefficient (gainReleaseSeconds, sampleRate);
}

void Ducker::reset() noexcept
{
    envelope = 0.0f;
    duckGain = 1.0f;
    duckTarget = 1.0f;
}

float Ducker::targetFor (float envelopeLevel, float duck) noexcept
{
    // The negated test also returns 1 for a NaN duck.
    if (!(duck > 0.0f))
        return 1.0f;

    // 0 at the floor, 1 at the full-depth level and above.
    const double levelDb = 20.0 * std::log10 ((double) envelopeLevel + 1.0e-9);
    // E.g. envelope 0.03, about -30.5 dB, gives amount about 0.48; full DUCK then targets about
    // -11.4 dB, gain 0.27. The 1e-9 offset keeps the log finite at silence.
    const double amount = std::clamp ((levelDb - (double) floorDb) / (double) (fullDepthDb - floorDb), 0.0, 1.0);
    return (float) std::pow (10.0, -(double) duck * (double) maxDepthDb * amount / 20.0);
}
