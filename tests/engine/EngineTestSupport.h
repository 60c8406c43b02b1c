#pragma once

#include "engine/VerbEngine.h"

#include <functional>
#include <vector>

// Small helpers shared by the engine tests: rendering signals through a real engine.
namespace EngineTestSupport
{
struct Stereo
{
    std::vector<float> left;
    std::vector<float> right;
};

// Settings that give the wet signal alone, without ducking.
VerbSettings wetOnly (VerbSettings settings);

// Runs `input` (stereo) through a freshly prepared engine in blocks of blockSize, calling
// setSettings before every block. `settingsForBlock`, when given, may change the settings
// per block (block index, settings to edit).
Stereo render (VerbEngine& engine, const VerbSettings& settings, const Stereo& input, int blockSize,
               const std::function<void (int, VerbSettings&)>& settingsForBlock = {});

// An impulse of height 1 at sample 0 on both channels (or the left only), then silence.
Stereo impulse (int numSamples, bool leftOnly = false);

// Deterministic white noise in [-amplitude, amplitude].
Stereo noise (int numSamples, float amplitude, uint32_t seed = 1);

// The wet impulse response of the given settings at a sample rate.
Stereo impulseResponse (const VerbSettings& settings, double sampleRate, double seconds, int blockSize = 512);

// Decay time to -60 dB in the octave band around centreHz, measured as the graph measures it:
// Schroeder backward integration of the band energy, the -5 to -25 dB slope extended to 60 dB.
// Returns 0 when it cannot be measured.
double bandDecaySeconds (const Stereo& response, double sampleRate, double centreHz);

bool allFinite (const Stereo& s);
double rms (const std::vector<float>& x, size_t begin, size_t end);
float peak (const std::vector<float>& x, size_t begin, size_t end);

// A 32-bit float stereo WAV under the test build folder, for listening.
void writeWav (const std::string& fileName, const Stereo& s, double sampleRate);
} // namespace EngineTestSupport
