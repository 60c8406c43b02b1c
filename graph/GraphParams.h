#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The nine controls the graph watches, in the order the toast scans them, with the caption and
// colour (that of the control's section in the editor) the toast names them with.
struct GraphParam
{
    const char* id;
    const char* caption;
    juce::uint32 toastColour;
};

// clang-format off
inline constexpr std::array<GraphParam, 9> graphParams{{
    {"type",     "TYPE",      0xff4a90e2},
    {"size",     "SIZE",      0xff4a90e2},
    {"decay",    "DECAY",     0xff4a90e2},
    {"predelay", "PRE-DELAY", 0xff4a90e2},
    {"lowcut",   "LOW CUT",   0xff4fbf6b},
    {"lowdamp",  "LOW DAMP",  0xff4fbf6b},
    {"highdamp", "HIGH DAMP", 0xff4fbf6b},
    {"duck",     "DUCK",      0xffe9608e},
    {"mix",      "MIX",       0xffe9608e},
}};
// clang-format on

inline constexpr size_t decayParamIndex = 2;
inline constexpr size_t predelayParamIndex = 3;
inline constexpr float missingDecaySeconds = 1.8f; // shown when the "decay" parameter is missing
