#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where everything of the preset panel goes, as plain integer arithmetic on the panel's size, so
    the numbers can be checked without a window. */
namespace PresetPanelLayout
{
struct Panel
{
    juce::Rectangle<int> box;            // the rounded browser box, centred
    juce::Rectangle<int> closeButton;    // "X" in the box's top-right corner
    juce::Rectangle<int> inner;          // the box inset by 20
    juce::Rectangle<int> title;          // "Presets"
    juce::Rectangle<int> categoryColumn; // category buttons, left
    juce::Rectangle<int> cardViewport;   // scrolling card area, right of the column
    juce::Rectangle<int> nameEditor;     // name entry while naming
    juce::Rectangle<int> confirmButton;
    juce::Rectangle<int> cancelButton;
    juce::Rectangle<int> namePrompt; // "Enter preset name", above the entry
    juce::Rectangle<int> namingVeil; // covers the box below the title while naming
    int dividerX = 0;                // the line between categories and cards
};

constexpr int cardColumns = 3;
constexpr int cardGap = 10;
constexpr int cardHeight = 86;
constexpr int cardRowPitch = 96; // card height plus the gap between rows
constexpr int scrollBarThickness = 10;

/** The panel's elements for a panel of `width` x `height` pixels. */
Panel compute (int width, int height);

/** Height of each category button when `count` of them share a column `columnHeight` high. */
int categoryButtonHeight (int columnHeight, int count);

/** Bounds of category button `index` of `count` in `column`. */
juce::Rectangle<int> categoryButton (juce::Rectangle<int> column, int count, int index);

/** Width of the card holder for a viewport `viewportWidth` wide (room left for the scroll bar). */
int cardHolderWidth (int viewportWidth);

/** Bounds of card `index` in the card holder. */
juce::Rectangle<int> cardBounds (int index, int viewportWidth);

/** Height of the card holder holding `count` cards: the rows, or the viewport if that is higher. */
int cardHolderHeight (int count, int viewportHeight);
} // namespace PresetPanelLayout
