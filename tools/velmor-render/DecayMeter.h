#pragma once

#include <cstddef>
#include <vector>

/** Reverberation time of a signal's free decay in the octave around 1 kHz: the signal is
    band-passed, its energy integrated backwards from the end (Schroeder), and a line fitted to
    the -5 to -25 dB part of that curve, extrapolated to -60 dB. */
namespace DecayMeter
{
/** Seconds, or a negative value when the decay never falls 25 dB below its start. */
double decay1kHz (const std::vector<float>& signal, double sampleRate, std::size_t decayStart);
} // namespace DecayMeter
