#pragma once

#include <cstdint>

// A change of reverb type fades the wet signal out over 25 ms, rebuilds the network at the
// silent point and fades the new type in over another 25 ms, so the switch never clicks.
class TypeFade
{
public:
    enum State : int32_t
    {
        steady = 0,
        fadingOut = 1,
        fadingIn = 2
    };

    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    // One sample. Returns true at the silent point, where the caller switches the type.
    bool advance (bool typeDiffers) noexcept
    {
        if (fadeState == steady && typeDiffers)
            fadeState = fadingOut;

        if (fadeState == fadingOut)
        {
            fadeGain -= fadeStep;

            if (fadeGain <= 0.0f)
            {
                fadeGain = 0.0f;
                fadeState = fadingIn;
                return true;
            }
        }
        else if (fadeState == fadingIn)
        {
            fadeGain += fadeStep;

            if (fadeGain >= 1.0f)
            {
                fadeGain = 1.0f;
                fadeState = steady;
            }
        }

        return false;
    }

    int32_t fadeState = steady;
    float fadeGain = 1.0f;
    float fadeStep = 0.0f;
};
