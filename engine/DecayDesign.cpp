/*
 * Turns a decay time and two damping controls into per-line loop coefficients. prepare() caches,
 * for one sample rate, the cosine and alpha of both shelf corners and the tan-warped probe
 * frequencies relative to each corner, so it must run before designLine(). designLine() sets
 * per-pass target gains at three probes, alternately solves the shelf and broadband gains against
 * the realised magnitude models, then writes both shelf biquads and the line gain into one column.
 * outputGainFor() turns the lines' mid gains into a wet level.
 */
#include "DecayDesign.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double lowCornerHz = 250.0;
constexpr double highCornerHz = 5000.0;
constexpr double highProbeHz = 5000.0;
constexpr double cornerLimit = 0.45;   // of the sample rate
constexpr double highProbeLimit = 0.4; // of the sample rate
constexpr double lowProbeHz = 125.0;
constexpr double midProbeHz = 1000.0;
constexpr double sqrtTwo = 1.4142135623730951;
constexpr double smallestGain = 1.0e-9;
constexpr int solverIterations = 4;
constexpr double loudnessExponent = 0.3;

double tanOf (double hz, double sampleRate) noexcept { return std::tan (pi * hz / sampleRate); }

double clampGain (double g) noexcept { return std::clamp (g, smallestGain, 1.0); }

// The correction that lifts the broadband gain back where the shelves' skirts pull 1 kHz down.
double midCorrection (double skirt) noexcept { return std::clamp (1.0 / std::max (skirt, 1.0e-6), 1.0, 2.0); }
} // namespace

void DecayDesign::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    // Corners stay below 0.45 x the rate: at 8 kHz the high corner becomes min(3600, 5000) = 3600
    // Hz.
    const double fLow = std::min (cornerLimit * sampleRate, lowCornerHz);
    const double fHigh = std::min (cornerLimit * sampleRate, highCornerHz);
    const double fProbe = std::min (highProbeLimit * sampleRate, highProbeHz);

    const double wLow = 2.0 * pi * fLow / sampleRate;
    const double wHigh = 2.0 * pi * fHigh / sampleRate;
    probes.cosLow = std::cos (wLow);
    // Alpha is sin(w)/sqrt2; designLine() scales it by the fourth root of each solved shelf gain.
    probes.alphaLow = std::sin (wLow) / sqrtTwo;
    probes.cosHigh = std::cos (wHigh);
    probes.alphaHigh = std::sin (wHigh) / sqrtTwo;

    // tan(pi f / rate) pre-warps each frequency as the bilinear transform does, so a ratio gives a
    // probe's analog frequency relative to the corner.
    const double tLow = tanOf (fLow, sampleRate);
    const double tHigh = tanOf (fHigh, sampleRate);
    const double t125 = tanOf (lowProbeHz, sampleRate);
    const double t1k = tanOf (midProbeHz, sampleRate);
    const double tProbe = tanOf (fProbe, sampleRate);

    // At 48 kHz, w1kLow = tan(0.0654) / tan(0.0164), about 4.0: 1 kHz sits two octaves above the
    // low corner.
    probes.w125Low = t125 / tLow;
    probes.w1kLow = t1k / tLow;
    probes.wHighLow = tProbe / tLow;
    probes.w125High = t125 / tHigh;
    probes.w1kHigh = t1k / tHigh;
    probes.wHighHigh = tProbe / tHigh;
}

// lowDamp 0 gives 0, 0.5 gives 1 and 1 gives 3; at the shelf floor the low band then loses (1 +
// lowK) times the mid loss per pass.
double DecayDesign::lowDecayFactor (double lowDamp) noexcept
{
    // The low band decays up to four times faster than 1 kHz.
    return std::pow (2.0, 2.0 * std::clamp (lowDamp, 0.0, 1.0)) - 1.0;
}

double DecayDesign::highDecayFactor (double highDamp, double highRatioScale) noexcept
{
    // The high band rings for `ratio` times the mid decay time.
    const double hd = std::clamp (highDamp, 0.0, 1.0);
    // highDamp 0.5 with scale 1 gives ratio 1 and highK 0; highDamp 1 gives 2^-1.2, about 0.435,
    // and highK about 1.3. The clamp keeps highK within 0 .. 11.5.
    const double ratio = std::clamp (highRatioScale * std::pow (2.0, 1.2 * (1.0 - 2.0 * hd)), 0.08, 1.0);
    return 1.0 / ratio - 1.0;
}

double DecayDesign::firstOrderLow (double w, double d) noexcept
{
    // First-order low shelf: d at w = 0, 1 as w grows, sqrt(d) at the corner.
    return std::sqrt ((w * w + d) / (w * w + 1.0 / d));
}

double DecayDesign::firstOrderHigh (double w, double e) noexcept
{
    // First-order high shelf: 1 at w = 0, e as w grows, sqrt(e) at the corner.
    return std::sqrt ((e * w * w + 1.0) / (w * w / e + 1.0));
}

double DecayDesign::realisedLow (double w, double b) noexcept
{
    // The shelf as built: b at DC, 1 at high w; the fourth power gives its steeper skirt.
    const double w4 = w * w * w * w;
    return std::sqrt (b * (w4 + b) / (b * w4 + 1.0));
}

double DecayDesign::realisedHigh (double w, double m) noexcept
{
    // The high shelf as built: 1 at DC, m as w grows.
    const double w4 = w * w * w * w;
    return std::sqrt (m * (m * w4 + 1.0) / (w4 + m));
}

double DecayDesign::solveLow (double wanted, double w) noexcept
{
    // Inverts realisedLow(): squaring n = realisedLow(w, b) gives b^2 + u b - n^2 = 0, whose
    // positive root is taken; clamping to [1e-9, 1] means the shelf only cuts.
    const double n = clampGain (wanted);
    const double u = (1.0 - n * n) * w * w * w * w;
    return clampGain ((std::sqrt (4.0 * n * n + u * u) - u) / 2.0);
}

double DecayDesign::solveHigh (double wanted, double w) noexcept
{
    // Inverts realisedHigh(): w4 m^2 + t m - o^2 w4 = 0, positive root, clamped as in solveLow().
    const double o = clampGain (wanted);
    const double w4 = w * w * w * w;
    const double t = 1.0 - o * o;
    return clampGain ((std::sqrt (4.0 * o * o * w4 * w4 + t * t) - t) / (2.0 * w4));
}

DecayDesign::LineDesign DecayDesign::designLine (double loopSamples, double decaySeconds, double lowK, double highK,
                                                 TailNetwork::Coefficients& target, int line) const noexcept
{
    const auto& p = probes;

    // Attenuation per pass at 1 kHz, and the wanted attenuations at 125 Hz and the high probe.
    const double passDb = -60.0 * loopSamples / (decaySeconds * sampleRate);
    // E.g. a 2400-sample loop with a 2 s decay at 48 kHz: -60 x 2400 / 96000 = -1.5 dB per pass,
    // gM about 0.841.
    const double gM = std::pow (10.0, passDb / 20.0);
    const double d = std::pow (10.0, passDb * lowK / 20.0);
    const double e = std::pow (10.0, passDb * highK / 20.0);
    // Each band's target is the first-order model relative to its own 1 kHz value, so 1 kHz itself
    // stays at gM.
    const double gLow = gM * firstOrderLow (p.w125Low, d) / firstOrderLow (p.w1kLow, d);
    const double gHigh = gM * firstOrderHigh (p.wHighHigh, e) / firstOrderHigh (p.w1kHigh, e);

    // Each shelf's skirt reaches into the other's probe and into 1 kHz; a few rounds of
    // alternating solves settle the realised gains.
    LineDesign result;
    // Start with flat shelves and the mid gain as the broadband gain.
    double b = 1.0, m = 1.0, c = gM;

    for (int round = 0; round < solverIterations; ++round)
    {
        // Each shelf is solved for what remains of its target once the other shelf's skirt and c
        // are divided out at that probe.
        b = solveLow (gLow / (realisedHigh (p.w125High, m) * c), p.w125Low);
        m = solveHigh (gHigh / (realisedLow (p.wHighLow, b) * c), p.wHighHigh);
        // midCorrection() clamps to 1 .. 2, so c stays between gM and 2 gM before the cap below.
        c = gM * midCorrection (realisedHigh (p.w1kHigh, m) * realisedLow (p.w1kLow, b));
    }

    result.lowShelfGain = b;
    result.highShelfGain = m;
    result.broadbandGain = c;
    // Taken from the first-order model rather than the solved shelves.
    result.midLoopGain = std::min (maxLineGain, gM * midCorrection (firstOrderHigh (p.w1kHigh, e) * firstOrderLow (p.w1kLow, d)));

    const auto column = (size_t) line;
    // Capping at 0.9995 keeps every loop's gain below 1.
    target[TailNetwork::lineGain][column] = (float) std::min (c, maxLineGain);

    {
        // The biquad's DC gain is a^2, so a = sqrt(B) makes it B; e.g. B = 0.5 gives a about
        // 0.707.
        const double a = std::sqrt (b);
        const double beta = 2.0 * std::sqrt (a) * p.alphaLow;
        const double cw = p.cosLow;
        const double a0 = (a + 1.0) + (a - 1.0) * cw + beta;
        target[TailNetwork::lowB0][column] = (float) (a * ((a + 1.0) - (a - 1.0) * cw + beta) / a0);
        target[TailNetwork::lowB1][column] = (float) (2.0 * a * ((a - 1.0) - (a + 1.0) * cw) / a0);
        target[TailNetwork::lowB2][column] = (float) (a * ((a + 1.0) - (a - 1.0) * cw - beta) / a0);
        target[TailNetwork::lowA1][column] = (float) (-2.0 * ((a - 1.0) + (a + 1.0) * cw) / a0);
        target[TailNetwork::lowA2][column] = (float) (((a + 1.0) + (a - 1.0) * cw - beta) / a0);
    }

    {
        // The mirrored high shelf: its gain at Nyquist is a^2 = M.
        const double a = std::sqrt (m);
        const double beta = 2.0 * std::sqrt (a) * p.alphaHigh;
        const double cw = p.cosHigh;
        const double a0 = (a + 1.0) - (a - 1.0) * cw + beta;
        target[TailNetwork::highB0][column] = (float) (a * ((a + 1.0) + (a - 1.0) * cw + beta) / a0);
        target[TailNetwork::highB1][column] = (float) (-2.0 * a * ((a - 1.0) + (a + 1.0) * cw) / a0);
        target[TailNetwork::highB2][column] = (float) (a * ((a + 1.0) + (a - 1.0) * cw - beta) / a0);
        target[TailNetwork::highA1][column] = (float) (2.0 * ((a - 1.0) - (a + 1.0) * cw) / a0);
        target[TailNetwork::highA2][column] = (float) (((a + 1.0) - (a - 1.0) * cw - beta) / a0);
    }

    return result;
}

double DecayDesign::outputGainFor (double sumOfLogMidGains, double typeOutputGain) noexcept
{
    // C is the geometric mean of the mid-band loop gains; a loop of gain C has an energy
    // sum of 1 / (1 - C^2), so this keeps the tail's loudness roughly independent of DECAY.
    const double meanGain = std::exp (sumOfLogMidGains / (double) TailNetwork::numLines);
    // E.g. mean gain 0.9 gives (1 - 0.81)^0.3, about 0.61 times the type gain; the 1e-6 floor
    // keeps the result above zero as the mean nears 1.
    return std::pow (std::max (1.0 - meanGain * meanGain, 1.0e-6), loudnessExponent) * typeOutputGain;
}
