#include "InputDiffuser.h"

#include <cmath>

void InputDiffuser::setup (const VerbTypeParams& type, double sampleRate) noexcept
{
    std::array<int32_t, AllpassBank::size> delays{};

    for (std::size_t k = 0; k < AllpassBank::size; ++k)
        delays[k] = (int32_t) std::round ((double) type.diffuserDelayMs[k] * sampleRate / 1000.0);

    bank.setup (delays, type.diffuserGain);
}
