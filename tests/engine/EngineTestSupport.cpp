#include "EngineTestSupport.h"

#include <cmath>
#include <cstring>
#include <fstream>

namespace EngineTestSupport
{
VerbSettings wetOnly (VerbSettings settings)
{
    settings.mix = 1.0f;
    settings.duck = 0.0f;
    return settings;
}

Stereo render (VerbEngine& engine, const VerbSettings& settings, const Stereo& input, int blockSize,
               const std::function<void (int, VerbSettings&)>& settingsForBlock)
{
    const int total = (int) input.left.size();
    Stereo out{input.left, input.right};
    juce::AudioBuffer<float> block (2, blockSize);
    VerbSettings current = settings;

    for (int start = 0, index = 0; start < total; start += blockSize, ++index)
    {
        const int n = std::min (blockSize, total - start);
        block.setSize (2, n, false, false, true);
        std::memcpy (block.getWritePointer (0), input.left.data() + start, sizeof (float) * (size_t) n);
        std::memcpy (block.getWritePointer (1), input.right.data() + start, sizeof (float) * (size_t) n);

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
    uint32_t state = seed * 2654435761u + 12345u;

    auto next = [&state, amplitude]
    {
        state = state * 1664525u + 1013904223u;
        return amplitude * ((float) (state >> 8) / 8388608.0f - 1.0f);
    };

    for (size_t i = 0; i < s.left.size(); ++i)
    {
        s.left[i] = next();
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
    return render (engine, wet, impulse ((int) std::lround (seconds * sampleRate)), blockSize);
}

double bandDecaySeconds (const Stereo& response, double sampleRate, double centreHz)
{
    const size_t n = response.left.size();
    std::vector<double> energy (n, 0.0);

    // Two identical band-pass sections (Q = sqrt 2) in series: about an octave wide.
    const double w = 2.0 * M_PI * centreHz / sampleRate;
    const double alpha = std::sin (w) / (2.0 * std::sqrt (2.0));
    const double b0 = alpha / (1.0 + alpha), b2 = -b0;
    const double a1 = -2.0 * std::cos (w) / (1.0 + alpha), a2 = (1.0 - alpha) / (1.0 + alpha);

    for (const auto* channel : {&response.left, &response.right})
    {
        double s1a = 0, s2a = 0, s1b = 0, s2b = 0;

        for (size_t i = 0; i < n; ++i)
        {
            const double x = (*channel)[i];
            const double ya = b0 * x + s1a;
            s1a = -a1 * ya + s2a;
            s2a = b2 * x - a2 * ya;
            const double yb = b0 * ya + s1b;
            s1b = -a1 * yb + s2b;
            s2b = b2 * ya - a2 * yb;
            energy[i] += yb * yb;
        }
    }

    std::vector<double> backward (n + 1, 0.0);

    for (size_t i = n; i-- > 0;)
        backward[i] = backward[i + 1] + energy[i];

    if (!(backward[0] > 0.0))
        return 0.0;

    // Least-squares line through the Schroeder curve between -5 and -25 dB.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    long count = 0;
    bool reachedEnd = false;

    for (size_t i = 0; i < n; ++i)
    {
        const double level = 10.0 * std::log10 (backward[i] / backward[0] + 1.0e-300);

        if (level <= -25.0)
        {
            reachedEnd = true;
            break;
        }

        if (level <= -5.0)
        {
            const double t = (double) i / sampleRate;
            sx += t;
            sy += level;
            sxx += t * t;
            sxy += t * level;
            ++count;
        }
    }

    if (!reachedEnd || count < 8)
        return 0.0;

    const double slope = (count * sxy - sx * sy) / (count * sxx - sx * sx); // dB per second
    return slope < 0.0 ? -60.0 / slope : 0.0;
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
    std::ofstream file (std::string (VELMOR_TEST_OUTPUT_DIR) + "/" + fileName, std::ios::binary);
    const auto frames = (uint32_t) s.left.size();
    const uint32_t dataBytes = frames * 2 * 4;

    auto u32 = [&file] (uint32_t v)
    { file.write (reinterpret_cast<const char*> (&v), 4); };
    auto u16 = [&file] (uint16_t v)
    { file.write (reinterpret_cast<const char*> (&v), 2); };

    file.write ("RIFF", 4);
    u32 (36 + dataBytes);
    file.write ("WAVEfmt ", 8);
    u32 (16);
    u16 (3); // IEEE float
    u16 (2);
    u32 ((uint32_t) sampleRate);
    u32 ((uint32_t) sampleRate * 8);
    u16 (8);
    u16 (32);
    file.write ("data", 4);
    u32 (dataBytes);

    for (uint32_t i = 0; i < frames; ++i)
    {
        file.write (reinterpret_cast<const char*> (&s.left[i]), 4);
        file.write (reinterpret_cast<const char*> (&s.right[i]), 4);
    }
}
} // namespace EngineTestSupport
