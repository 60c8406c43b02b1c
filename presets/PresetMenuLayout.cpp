#include "PresetMenuLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace PresetMenuLayout
{
Area areaBelow (juce::Rectangle<int> box, juce::Point<int> parentSize, float scale, int border, int columnWidth)
{
    // The screen border in our units, rounded up, plus a unit for the rounding of each of the
    // framework's conversions between the screen and us.
    const auto areaBorder = (int) std::ceil ((float) border / std::max (scale, 0.01f)) + 1;

    // The area starts just far enough above the box's bottom edge that a strip of the box lies
    // inside what the framework allows: the menu then opens at the box's bottom edge.
    const auto top = std::max (0, box.getBottom() - areaBorder - 2);
    Area area;
    area.bounds = {0, top, parentSize.x, std::max (0, parentSize.y - top)};

    const auto usableHeight = area.bounds.getHeight() - 2 * areaBorder - framingMargin - 2 * border;
    area.rows = box.getHeight() > 0 ? std::max (1, usableHeight / box.getHeight()) : 1;

    // The framework keeps one unit on the left and six on the right of a menu.
    const auto usableWidth = area.bounds.getWidth() - 2 * areaBorder - 7;
    area.maxColumns = columnWidth > 0 ? std::max (1, usableWidth / columnWidth) : 1;
    return area;
}

namespace
{
int columnsFor (int items, int rows)
{
    return std::max (1, (items + rows - 1) / rows);
}

void split (int items, int columns, std::vector<int>& out)
{
    // Earlier columns take the odd items, so the columns' lengths differ by one at most.
    for (int c = 0; c < columns; ++c)
        out.push_back (items / columns + (c < items % columns ? 1 : 0));
}
} // namespace

std::vector<int> columnLengths (const std::vector<int>& sectionLengths, int rows, int maxColumns)
{
    rows = std::max (1, rows);
    maxColumns = std::max (1, maxColumns);

    std::vector<int> sections;
    for (auto n : sectionLengths)
        if (n > 0)
            sections.push_back (n);

    std::vector<int> columns;
    if (sections.empty())
        return columns;

    std::vector<int> wanted;
    for (auto n : sections)
        wanted.push_back (columnsFor (n, rows));

    // Too many columns: take them away from the section that would then have the longest
    // columns the least, one at a time, until they fit (a section keeps one at least).
    auto total = std::accumulate (wanted.begin(), wanted.end(), 0);
    while (total > maxColumns)
    {
        int best = -1;
        int bestLength = 0;
        for (size_t i = 0; i < sections.size(); ++i)
        {
            if (wanted[i] <= 1)
                continue;
            const auto length = (sections[i] + wanted[i] - 2) / (wanted[i] - 1);
            if (best < 0 || length < bestLength)
                best = (int) i, bestLength = length;
        }
        if (best < 0)
            break; // one column per section already: the sections are the columns
        --wanted[(size_t) best];
        --total;
    }

    for (size_t i = 0; i < sections.size(); ++i)
        split (sections[i], wanted[i], columns);

    return columns;
}
} // namespace PresetMenuLayout
