#pragma once

#include "PreDelay.h"

#include <array>

// Ten early reflections read from the pre-delay lines, so they follow the pre-delay, spaced
// by the room size. Each tap also leaks into the other side at 0.3 to widen the image.
class EarlyReflections
{
public:
    struct Tap
    {
        bool fromLeft;
        float timeMs;
        float gain;
    };

    static constexpr int numTaps = 10;

    // clang-format off
    static constexpr std::array<Tap, numTaps> taps {{
        //  fromLeft timeMs  gain
        { true,  7.1f,  0.8f  },
        { false, 11.3f, 0.71f },
        { true,  13.9f, 0.63f },
        { false, 17.7f, 0.58f },
        { false, 21.4f, 0.5f  },
        { true,  26.2f, 0.42f },
        { false, 31.6f, 0.37f },
        { true,  37.3f, 0.32f },
        { true,  43.9f, 0.27f },
        { false, 51.3f, 0.22f },
    }};
    // clang-format on

    static constexpr float crossFeed = 0.3f;
    static constexpr float outputLevel = 0.62f;
    static constexpr float minSpacing = 0.6f;   // time factor at size 0
    static constexpr float spacingRange = 0.9f; // added at size 1

    void prepare (double sampleRate) noexcept { samplesPerMs = (float) (sampleRate / 1000.0); }

    // `preDelaySamples` is the gliding pre-delay, `size` the gliding room size.
    void process (const PreDelay& lines, float preDelaySamples, float size, float& earlyL, float& earlyR) const noexcept
    {
        const float timeScale = (spacingRange * size + minSpacing) * samplesPerMs;
        float sumL = 0.0f;
        float sumR = 0.0f;

        for (const auto& tap : taps)
        {
            const float position = timeScale * tap.timeMs + preDelaySamples;
            const float value = lines.read (tap.fromLeft ? lines.left() : lines.right(), position) * tap.gain;

            if (tap.fromLeft)
            {
                sumL += value;
                sumR += crossFeed * value;
            }
            else
            {
                sumR += value;
                sumL += crossFeed * value;
            }
        }

        earlyL = sumL * outputLevel;
        earlyR = sumR * outputLevel;
    }

private:
    float samplesPerMs = 48.0f;
};
