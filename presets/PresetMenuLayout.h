#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** How the preset box's menu is set out: it opens below the box, inside an area of the box's
    parent from the box's bottom edge down, with one column per section of the box's list (the
    factory programs, then the user presets), a section longer than a column continuing in the
    next one, and never more columns than the area's width allows. Sizes are in the units of the
    box's parent.

    The framework keeps a menu inside its parent less the menu border in screen pixels (so
    `border / scale` here), less a further 24 units of height; it places the menu under the part
    of its target inside that. */
namespace PresetMenuLayout
{
/** The room the framework keeps between a menu and the ends of its parent, besides the border. */
constexpr int framingMargin = 24;

struct Area
{
    juce::Rectangle<int> bounds; // the menu's parent, in the box's parent
    int rows = 1;                // rows that fit in one column below the box
    int maxColumns = 1;          // columns that fit side by side
};

/** The area for a box at `box` in a parent of size `parentSize`, drawn at `scale` screen pixels
    per unit, for a menu with a border of `border` pixels, rows as high as the box and columns up
    to `columnWidth` wide (border included). */
Area areaBelow (juce::Rectangle<int> box, juce::Point<int> parentSize, float scale, int border, int columnWidth);

/** The number of items in each column, left to right, for sections of `sectionLengths` items.
    Each section starts a column of its own and fills columns of `rows` items. When that would
    need more than `maxColumns` columns, sections give up columns (the one whose columns grow
    least first, each keeping one) and their items spread evenly over the columns left; the
    menu then scrolls. */
std::vector<int> columnLengths (const std::vector<int>& sectionLengths, int rows, int maxColumns);
} // namespace PresetMenuLayout
