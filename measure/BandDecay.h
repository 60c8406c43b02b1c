#pragma once

#include <functional>
#include <vector>

namespace velmor
{
// Energy per sample of one octave band of a stereo response: each channel through two identical
// band-pass sections (Q = sqrt 2, double precision, transposed direct form II, starting from
// rest), the squares of both channels' outputs added. Resizes `energy` to the response length.
// Polls `shouldCancel` (when given) every few milliseconds of work and returns false, with
// `energy` filled only in part, when it asks to stop.
bool octaveBandEnergy (const std::vector<float>& left, const std::vector<float>& right, double sampleRate,
                       double centreHz, std::vector<double>& energy, const std::function<bool()>& shouldCancel = {});

// The same for two bands in one pass over the response (about twice as fast as two passes).
bool octaveBandEnergy (const std::vector<float>& left, const std::vector<float>& right, double sampleRate,
                       double firstCentreHz, std::vector<double>& firstEnergy, double secondCentreHz,
                       std::vector<double>& secondEnergy, const std::function<bool()>& shouldCancel = {});

// Schroeder's backward integral: integral[n] = sum of energy[k] for k >= n. Returns the total.
// `integral` may be `energy` itself.
double backwardIntegral (const std::vector<double>& energy, std::vector<double>& integral);

// Time to fall 60 dB, from the backward integral: the -5 to -25 dB slope extended to 60 dB, or the
// -5 to -15 dB slope when the response ends before -25 dB; 0 when it does not fall 15 dB.
float decayFromIntegral (const std::vector<double>& integral, double sampleRate);
} // namespace velmor
