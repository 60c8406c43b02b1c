#pragma once

// LOW CUT: a second-order Butterworth high-pass on the wet path, transposed direct form II.
// Both channels share one set of coefficients.
class LowCutFilter
{
public:
    void reset() noexcept;

    // Designs the high-pass for a corner in Hz (held below 0.45 x the sample rate).
    void design (double sampleRate, double cornerHz) noexcept;

    void process (float& left, float& right) noexcept
    {
        left = processChannel (0, left);
        right = processChannel (1, right);
    }

    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float s1[2] = {0.0f, 0.0f};
    float s2[2] = {0.0f, 0.0f};

private:
    float processChannel (int channel, float x) noexcept
    {
        const float y = b0 * x + s1[channel];
        s1[channel] = b1 * x - a1 * y + s2[channel];
        s2[channel] = b2 * x - a2 * y;
        return y;
    }
};
