#pragma once

#include "TailNetwork.h"

// Designs the per-line gain and the two shelves so that the tail falls 60 dB in the DECAY
// time at 1 kHz, faster in the low band as LOW DAMP rises and faster in the high band as
// HIGH DAMP rises, and the wet output gain that keeps the tail's loudness steady.
//
// The design works on magnitude models of the realised shelves, probed at 125 Hz, 1 kHz
// and a high probe (5 kHz, or 0.4 x the rate at very low rates), all in double precision.
class DecayDesign
{
public:
    struct Probes
    {
        double cosLow = 0, alphaLow = 0;                 // low-shelf corner (250 Hz)
        double cosHigh = 0, alphaHigh = 0;               // high-shelf corner (5 kHz)
        double w125Low = 0, w1kLow = 0, wHighLow = 0;    // probes relative to the low corner
        double w125High = 0, w1kHigh = 0, wHighHigh = 0; // probes relative to the high corner
    };

    struct LineDesign
    {
        double lowShelfGain = 1.0;  // B, realised DC gain of the low shelf
        double highShelfGain = 1.0; // M, realised top gain of the high shelf
        double broadbandGain = 1.0; // c, before the 0.9995 limit
        double midLoopGain = 1.0;   // mi, for the loudness estimate
    };

    static constexpr double maxLineGain = 0.9995;

    void prepare (double sampleRate) noexcept;
    const Probes& getProbes() const noexcept { return probes; }

    // The band factors of the damping controls.
    static double lowDecayFactor (double lowDamp) noexcept;                          // lowK
    static double highDecayFactor (double highDamp, double highRatioScale) noexcept; // highK

    // Solves one line of loop length `loopSamples` and writes its eleven target
    // coefficients into column `line` of `target`.
    LineDesign designLine (double loopSamples, double decaySeconds, double lowK, double highK,
                           TailNetwork::Coefficients& target, int line) const noexcept;

    // The wet output gain from the summed log mid-band loop gains of the eight lines.
    static double outputGainFor (double sumOfLogMidGains, double typeOutputGain) noexcept;

    // Shelf magnitude models (linear gains; W is a frequency normalised to the corner).
    static double firstOrderLow (double w, double dcGain) noexcept;
    static double firstOrderHigh (double w, double topGain) noexcept;
    static double realisedLow (double w, double dcGain) noexcept;
    static double realisedHigh (double w, double topGain) noexcept;
    static double solveLow (double wanted, double w) noexcept;
    static double solveHigh (double wanted, double w) noexcept;

private:
    double sampleRate = 48000.0;
    Probes probes;
};
