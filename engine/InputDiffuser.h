#pragma once

#include "AllpassLine.h"
#include "VerbTypeParams.h"

#include <array>

// Two chains of four allpasses, one per channel, that turn the pre-delayed input into a
// dense wash before it enters the tail network. The early reflections bypass them.
class InputDiffuser
{
public:
    static constexpr int chainLength = 4;

    void prepare (uint32_t bufferLength);
    void setup (const VerbTypeParams& type, double sampleRate) noexcept;

    void process (float& left, float& right) noexcept
    {
        for (auto& stage : leftChain)
            left = stage.process (left);

        for (auto& stage : rightChain)
            right = stage.process (right);
    }

    const AllpassLine& stage (bool leftSide, int index) const noexcept
    {
        return leftSide ? leftChain[(size_t) index] : rightChain[(size_t) index];
    }

private:
    std::array<AllpassLine, chainLength> leftChain;
    std::array<AllpassLine, chainLength> rightChain;
};
