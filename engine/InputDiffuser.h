#pragma once

#include "AllpassBank.h"
#include "VerbTypeParams.h"

// Two chains of four allpasses, one per channel, that turn the pre-delayed input into a
// dense wash before it enters the tail network. The early reflections bypass them.
// Allpasses 0-3 of the bank are the left chain, 4-7 the right chain, each in order.
class InputDiffuser
{
public:
    static constexpr std::size_t chainLength = 4;

    void prepare (uint32_t bufferLength) { bank.prepare (bufferLength); }
    void setup (const VerbTypeParams& type, double sampleRate) noexcept;

    void process (float& left, float& right) noexcept
    {
        AllpassBank::Values delayed, stored;
        bank.readDelayed (delayed);
        const float g = bank.getGain();

        for (std::size_t k = 0; k < chainLength; ++k)
        {
            const float vL = left + g * delayed[k];
            const float vR = right + g * delayed[chainLength + k];
            stored[k] = vL;
            stored[chainLength + k] = vR;
            left = delayed[k] - g * vL;
            right = delayed[chainLength + k] - g * vR;
        }

        bank.writeAndAdvance (stored);
    }

    const AllpassBank& getBank() const noexcept { return bank; }

private:
    AllpassBank bank;
};
