#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** The editor's fixed texts and colours: the eight knobs, and the Japanese tooltips of every
    control that has one. */
namespace EditorTexts
{
struct KnobSpec
{
    const char* parameterId;
    const char* caption;
    juce::uint32 colour;
};

inline constexpr juce::uint32 spaceColour = 0xFF4A90E2;
inline constexpr juce::uint32 colorColour = 0xFF4FBF6B;
inline constexpr juce::uint32 mixColour = 0xFFE9608E;

// clang-format off
inline constexpr std::array<KnobSpec, 8> knobs{{
    {"size",     "SIZE",      spaceColour},
    {"decay",    "DECAY",     spaceColour},
    {"predelay", "PRE-DELAY", spaceColour},
    {"lowcut",   "LOW CUT",   colorColour},
    {"lowdamp",  "LOW DAMP",  colorColour},
    {"highdamp", "HIGH DAMP", colorColour},
    {"duck",     "DUCK",      mixColour},
    {"mix",      "MIX",       mixColour},
}};
// clang-format on

/** The tooltip of knob `index` (in the order of `knobs`). */
juce::String knobTooltip (int index);

juce::String typeTooltip();
juce::String aTooltip();
juce::String bTooltip();
juce::String copyTooltip();

/** "See the maker's other plug-ins", followed by a short list of them in parentheses. */
juce::String brandTooltip();

/** The maker's page of its plug-ins (fixed at build time). */
juce::String makerPage();
} // namespace EditorTexts
