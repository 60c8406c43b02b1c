#pragma once

#include <array>
#include <cstddef>

// The constants of one reverb type. Three rows: Room, Hall, Plate.
struct VerbTypeParams
{
    std::array<float, 8> lineDelayMs;     // base lengths of the eight tail lines
    float sizeScaleMin;                   // line length factor at size 0
    float sizeScaleMax;                   // line length factor at size 1
    std::array<float, 8> diffuserDelayMs; // four left diffusers, then four right ones
    float diffuserGain;
    float earlyLevel; // 0 switches the early reflections off
    float lateLevel;
    float highRatioScale; // scales how fast the high band dies against 1 kHz
    float modDepthMs;
    float modRateHz;
    float outputGain; // wet gain after loudness normalisation
    float loopAllpassGain;

    static constexpr int numTypes = 3;

    // The constants of a type; out-of-range types are clamped to Room or Plate.
    static const VerbTypeParams& forType (int type) noexcept;
};
