#pragma once

#include <functional>
#include <vector>

struct MeasureWorkspace;

namespace velmor
{
// Adds the power spectrum of one channel to the workspace's accumulator: Hann-windowed
// segments of 16384 points, half overlapping, each padded with zeros past the end.
// Polls shouldCancel before every transform; returns false when it asked to stop.
bool accumulatePowerSpectrum (MeasureWorkspace& workspace, const std::vector<float>& samples,
                              const std::function<bool()>& shouldCancel);

// The highest frequency the balance reaches at `sampleRate`: 0.45 x the rate, at most 20 kHz.
double balanceTopHz (double sampleRate);

// The tonal balance: 1/6-octave bands from 20 Hz up to balanceTopHz, each
// as its mean power against the mean of 500 Hz to 2 kHz, in dB. Leaves both lists empty when
// the reference band holds no energy.
void balanceSpectrum (const std::vector<double>& powerSpectrum, double sampleRate, std::vector<float>& centresHz,
                      std::vector<float>& levelsDb);
} // namespace velmor
