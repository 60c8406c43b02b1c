#include "InputDiffuser.h"

#include <cmath>

namespace
{
int32_t msToWholeSamples (float ms, double sampleRate) noexcept
{
    const auto samples = (int32_t) std::round ((double) ms * sampleRate / 1000.0);
    return samples < 1 ? 1 : samples;
}
} // namespace

void InputDiffuser::prepare (uint32_t bufferLength)
{
    for (auto& stage : leftChain)
        stage.prepare (bufferLength);

    for (auto& stage : rightChain)
        stage.prepare (bufferLength);
}

void InputDiffuser::setup (const VerbTypeParams& type, double sampleRate) noexcept
{
    for (size_t k = 0; k < chainLength; ++k)
    {
        leftChain[k].setup (msToWholeSamples (type.diffuserDelayMs[k], sampleRate), type.diffuserGain);
        rightChain[k].setup (msToWholeSamples (type.diffuserDelayMs[chainLength + k], sampleRate), type.diffuserGain);
    }
}
