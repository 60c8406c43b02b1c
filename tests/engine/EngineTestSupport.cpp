/*
 * Implements the test helpers: block-wise rendering through VerbEngine, deterministic test
 * signals, wet impulse responses and their band decay times, simple level statistics, and a float
 * WAV writer. impulseResponse composes wetOnly, impulse and render. bandDecaySeconds passes its
 * result through octave band energy, backward integration and the decay fit, in that order.
 */
#include "EngineTestSupport.h"

#include "BuildPaths.h"
#include "measure/BandDecay.h"

#include <cmath>
#include <cstring>
#include <fstream>

namespace EngineTestSupport
{
VerbSettings wetOnly (VerbSettings settings)
{
    settings.mix = 1.0f;
    // Duck 0 keeps the input level from attenuating its own wet signal.
    settings.duck = 0.0f;
    return settings;
}

Stereo render (VerbEngine& engine, const VerbSettings& settings, const Stereo& input, int blockSize,
               const std::function<void (int, VerbSettings&)>& settingsForBlock)
{
    const int total = (int) input.left.size();
    // The output starts as a copy of the input so its sizes match, and each block then overwrites
    // its own range.
    Stereo out{input.left, input.right};
    juce::AudioBuffer<float> block (2, blockSize);
    VerbSettings current = settings;

    for (int start = 0, index = 0; start < total; start += blockSize, ++index)
    {
        const int n = std::min (blockSize, total - start);
        // The last block may be shorter: for example, 1000 samples in blocks of 256 end with a
        // block of 232.
        block.setSize (2, n, false, false, true);
        std::memcpy (block.getWritePointer (0), input.left.data() + start, sizeof (float) * (size_t) n);
        std::memcpy (block.getWritePointer (1), input.right.data() + start, sizeof (float) * (size_t) n);

        // The callback runs before setSettings, so its change applies to this same block.
        if (settingsForBlock)
            settingsForBlock (index, current);

        engine.setSettings (current);
        engine.process (block);
        std::memcpy (out.left.data() + start, block.getReadPointer (0), sizeof (float) * (size_t) n);
        std::memcpy (out.right.data() + start, block.getReadPointer (1), sizeof (float) * (size_t) n);
    }

    return out;
}

Stereo impulse (int numSamples, bool leftOnly)
{
    Stereo s{std::vector<float> ((size_t) numSamples), std::vector<float> ((size_t) numSamples)};
    s.left[0] = 1.0f;
    s.right[0] = leftOnly ? 0.0f : 1.0f;
    return s;
}

Stereo noise (int numSamples, float amplitude, uint32_t seed)
{
    Stereo s{std::vector<float> ((size_t) numSamples), std::vector<float> ((size_t) numSamples)};
    // Multiplying the seed spreads nearby seeds far apart before the linear congruential steps.
    uint32_t state = seed * 2654435761u + 12345u;

    auto next = [&state, amplitude]
    {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^23 give [0, 2); subtracting 1 and scaling gives
        // [−amplitude, amplitude).
        return amplitude * ((float) (state >> 8) / 8388608.0f - 1.0f);
    };

    for (size_t i = 0; i < s.left.size(); ++i)
    {
        s.left[i] = next();
        // Left and right take alternate values from one sequence, so the two channels differ.
        s.right[i] = next();
    }

    return s;
}

Stereo impulseResponse (const VerbSettings& settings, double sampleRate, double seconds, int blockSize)
{
    VerbEngine engine;
    const auto wet = wetOnly (settings);
    engine.setSettings (wet);
    engine.prepare (sampleRate, 2);
    // The length is rounded to whole samples: for example, 1.5 s at 48 kHz gives 72000.
    return render (engine, wet, impulse ((int) std::lround (seconds * sampleRate)), blockSize);
}

double bandDecaySeconds (const Stereo& response, double sampleRate, double centreHz)
{
    std::vector<double> integral;
    velmor::octaveBandEnergy (response.left, response.right, sampleRate, centreHz, integral);
    // The integration runs in place on the band energy.
    velmor::backwardIntegral (integral, integral);
    return velmor::decayFromIntegral (integral, sampleRate);
}

bool allFinite (const Stereo& s)
{
    for (const auto* channel : {&s.left, &s.right})
        for (float x : *channel)
            if (!std::isfinite (x))
                return false;

    return true;
}

double rms (const std::vector<float>& x, size_t begin, size_t end)
{
    double sum = 0.0;

    for (size_t i = begin; i < end; ++i)
        sum += (double) x[i] * x[i];

    // An empty range returns 0 rather than dividing by zero.
    return end > begin ? std::sqrt (sum / (double) (end - begin)) : 0.0;
}

float peak (const std::vector<float>& x, size_t begin, size_t end)
{
    float p = 0.0f;

    for (size_t i = begin; i < end; ++i)
        p = std::max (p, std::abs (x[i]));

    return p;
}

void writeWav (const std::string& fileName, const Stereo& s, double sampleRate)
{
    std::ofstream file (std::string (BuildPaths::testOutputDir) + "/" + fileName, std::ios::binary);
    const auto frames = (uint32_t) s.left.size();
    // 2 channels × 4 bytes per frame.
    const uint32_t dataBytes = frames * 2 * 4;

    auto u32 = [&file] (uint32_t v)
    { file.write (reinterpret_cast<const char*> (&v), 4); };
    auto u16 = [&file] (uint16_t v)
    { file.write (reinterpret_cast<const char*> (&v), 2); };

    file.write ("RIFF", 4);
    // The RIFF size excludes its first 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for the
    // data header add up to 36.
    u32 (36 + dataBytes);
    file.write ("WAVEfmt ", 8);
    u32 (16);
    u16 (3); // IEEE float
    u16 (2);
    u32 ((uint32_t) sampleRate);
    // Byte rate is the rate × 2 channels × 4 bytes; block align is 8 and the sample size is 32
    // bits.
    u32 ((uint32_t) sampleRate * 8);
    u16 (8);
    u16 (32);
    file.write ("data", 4);
    u32 (dataBytes);

    for (uint32_t i = 0; i < frames; ++i)
    {
        // Frames are interleaved, left then right.
        file.write (reinterpret_cast<const char*> (&s.left[i]), 4);
        file.write (reinterpret_cast<const char*> (&s.right[i]), 4);
    }
}
} // namespace EngineTestSupport
