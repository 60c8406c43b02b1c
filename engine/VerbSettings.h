#pragma once

#include <cstdint>

// The engine's settings record: one snapshot of the nine controls, copied by value.
// The engine clamps every field on arrival; these are the values of a fresh plug-in.
struct VerbSettings
{
    int32_t type = 1;       // 0 = Room, 1 = Hall, 2 = Plate
    float size = 0.5f;      // 0..1
    float decay = 1.8f;     // seconds at 1 kHz
    float predelay = 20.0f; // milliseconds
    float lowcut = 150.0f;  // Hz
    float lowdamp = 0.2f;   // 0..1
    float highdamp = 0.5f;  // 0..1
    float duck = 0.0f;      // 0..1
    float mix = 0.25f;      // 0 = dry only, 1 = wet only
};
