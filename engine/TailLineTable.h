#pragma once

#include <array>
#include <cstddef>

// The fixed per-line constants of the tail network, shared by all types.
struct TailLineConstants
{
    float loopAllpassDelayMs;
    float modRateRatio;
    float leftInSign;
    float rightInSign;
    float leftOutSign;
    float rightOutSign;
};

namespace TailLines
{
// clang-format off
// The sign patterns make the two inputs reach the lines decorrelated and the two outputs
// hear different mixtures of the lines, which gives the tail its width.
static constexpr std::array<TailLineConstants, 8> table {{
    // allpassMs modRatio inL    inR    outL   outR
    { 1.31f,     0.29f,   +1.0f, +1.0f, +1.0f, +1.0f },
    { 1.73f,     0.37f,   -1.0f, +1.0f, -1.0f, -1.0f },
    { 2.11f,     0.41f,   +1.0f, -1.0f, -1.0f, +1.0f },
    { 2.39f,     0.53f,   -1.0f, -1.0f, +1.0f, -1.0f },
    { 2.87f,     0.61f,   +1.0f, +1.0f, +1.0f, -1.0f },
    { 3.13f,     0.67f,   -1.0f, +1.0f, -1.0f, +1.0f },
    { 3.71f,     0.79f,   +1.0f, -1.0f, -1.0f, -1.0f },
    { 4.19f,     0.89f,   -1.0f, -1.0f, +1.0f, +1.0f },
}};
// clang-format on

// One column of the table as an array of eight, for the vectorised loops.
constexpr std::array<float, 8> column (float TailLineConstants::*field)
{
    std::array<float, 8> values{};

    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = table[i].*field;

    return values;
}

inline constexpr std::array<float, 8> leftInSigns = column (&TailLineConstants::leftInSign);
inline constexpr std::array<float, 8> rightInSigns = column (&TailLineConstants::rightInSign);
inline constexpr std::array<float, 8> leftOutSigns = column (&TailLineConstants::leftOutSign);
inline constexpr std::array<float, 8> rightOutSigns = column (&TailLineConstants::rightOutSign);
} // namespace TailLines
