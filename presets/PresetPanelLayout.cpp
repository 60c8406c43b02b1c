/*
 * Turns the panel's size into the rectangles of the browser box, its title, the category column,
 * the card viewport and the naming controls. It also grids cards three to a row and sizes the
 * holder they scroll in. All of this is plain integer arithmetic, clamped so sizes never go
 * negative.
 */
#include "PresetPanelLayout.h"

#include <algorithm>

namespace PresetPanelLayout
{
Panel compute (int w, int h)
{
    Panel p;

    // A panel smaller than the margins gets an empty box rather than a negative one.
    const auto bw = std::max (0, std::min (w - 60, 940));
    const auto bh = std::max (0, std::min (h - 60, 600));
    p.box = {w / 2 - bw / 2, h / 2 - bh / 2, bw, bh};
    p.closeButton = {p.box.getRight() - 40, p.box.getY() + 12, 28, 28};
    p.title = {p.box.getX() + 20, p.box.getY() + 14, 300, 26};

    const auto iw = std::max (0, bw - 40);
    const auto ih = std::max (0, bh - 40);
    p.inner = {p.box.getX() + 20, p.box.getY() + 20, iw, ih};

    // The title row takes the first 44 pixels of the inner area, or all of it when it is lower.
    const auto titleRow = std::min (44, ih);
    const auto columnWidth = std::min (iw, 150);
    // In that example the column is 150 wide and 516 high.
    p.categoryColumn = {p.inner.getX(), p.inner.getY() + titleRow, columnWidth, ih - titleRow};

    const auto remaining = iw - columnWidth;
    // This leaves 750 pixels. After the 13-pixel gap the viewport is 737 wide.
    const auto gap = std::min (remaining, 13);
    p.cardViewport = {p.categoryColumn.getRight() + gap, p.categoryColumn.getY(), remaining - gap, p.categoryColumn.getHeight()};
    // The divider sits 156 pixels into the inner area, inside the gap between the column and the
    // cards.
    p.dividerX = p.box.getX() + 176;

    // The entry, OK and cancel buttons, with 4-pixel gaps, span 436 pixels centred on the panel,
    // from w/2 - 218 to w/2 + 218.
    p.nameEditor = {w / 2 - 218, h / 2 - 18, 330, 36};
    p.confirmButton = {w / 2 + 116, h / 2 - 18, 62, 36};
    p.cancelButton = {w / 2 + 182, h / 2 - 18, 36, 36};
    p.namePrompt = {w / 2 - 220, h / 2 - 48, 440, 22};
    p.namingVeil = p.box.withTrimmedTop (std::min (50, bh)).reduced (2);
    return p;
}

int categoryButtonHeight (int columnHeight, int count)
{
    if (count <= 0)
        return 0;

    // Adding 4 back accounts for `count` buttons having only `count` - 1 gaps. A 516-high column
    // gives 61 (clamped to 30) for 8 buttons and 22 for 20. At the 18 floor the buttons can run
    // past the column.
    return std::clamp ((columnHeight - 4 * count + 4) / count, 18, 30);
}

juce::Rectangle<int> categoryButton (juce::Rectangle<int> column, int count, int index)
{
    const auto r = categoryButtonHeight (column.getHeight(), count);
    return {column.getX(), column.getY() + index * (r + 4), column.getWidth(), r};
}

int cardHolderWidth (int viewportWidth)
{
    return std::max (120, viewportWidth - (scrollBarThickness + 2));
}

juce::Rectangle<int> cardBounds (int index, int viewportWidth)
{
    // A 737-wide viewport gives a holder 725 wide and cards (725 - 20) / 3 = 235 wide. Card 4 then
    // lands at (245, 96).
    const auto cw = (cardHolderWidth (viewportWidth) - 2 * cardGap) / cardColumns;
    return {(cw + cardGap) * (index % cardColumns), cardRowPitch * (index / cardColumns), cw, cardHeight};
}

int cardHolderHeight (int count, int viewportHeight)
{
    // The division rounds up, so 7 cards need 3 rows, or 288 pixels.
    const auto rows = (count + cardColumns - 1) / cardColumns;
    return std::max (viewportHeight, rows * cardRowPitch);
}
} // namespace PresetPanelLayout
