#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** Where the main editor's controls sit on its 900 x 480 canvas, one row per control. The layout
    test holds the editor against this table, and the end-to-end tests aim their clicks with it, so
    a moved control is fixed here once. */
namespace MainEditorLayoutTable
{
struct Row
{
    const char* name;
    int x, y, width, height;

    juce::Rectangle<int> bounds() const { return {x, y, width, height}; }
};

inline constexpr int canvasWidth = 900;
inline constexpr int canvasHeight = 480;

// clang-format off
inline constexpr std::array<Row, 26> rows{{
    // name         x    y    w    h
    { "undo",      262,   8,  54,  30 },
    { "redo",      320,   8,  54,  30 },
    { "brand",     384,   8,  72,  30 },
    { "prev",      466,   8,  28,  30 },
    { "presetBox", 498,   8, 146,  30 },
    { "next",      648,   8,  28,  30 },
    { "presets",   682,   8,  28,  30 },
    { "A",         718,   8,  30,  30 },
    { "B",         748,   8,  30,  30 },
    { "copy",      782,   8,  46,  30 },
    { "init",      836,   8,  52,  30 },
    { "graph",      12,  52, 758, 272 },
    { "meter",     778,  52, 110, 272 },
    { "SPACE",      16, 342, 366,  22 },
    { "TYPE",       18, 389,  90,  14 },
    { "type box",   18, 403,  90,  24 },
    { "size",      114, 364,  89, 104 },
    { "decay",     203, 364,  89, 104 },
    { "predelay",  292, 364,  90, 104 },
    { "COLOR",     404, 342, 274,  22 },
    { "lowcut",    404, 364,  91, 104 },
    { "lowdamp",   495, 364,  91, 104 },
    { "highdamp",  586, 364,  92, 104 },
    { "MIX",       700, 342, 184,  22 },
    { "duck",      700, 364,  92, 104 },
    { "mix",       792, 364,  92, 104 },
}};

/** The three panels behind the knobs. */
inline constexpr std::array<Row, 3> panels{{
    { "SPACE",       8, 336, 382, 138 },
    { "COLOR",     396, 336, 290, 138 },
    { "MIX",       692, 336, 200, 138 },
}};
// clang-format on

/** The bounds of the control called `name`; an empty rectangle for a name not in the table. */
inline juce::Rectangle<int> boundsOf (const char* name)
{
    for (const auto& row : rows)
        if (juce::String (row.name) == name)
            return row.bounds();
    jassertfalse;
    return {};
}
} // namespace MainEditorLayoutTable
