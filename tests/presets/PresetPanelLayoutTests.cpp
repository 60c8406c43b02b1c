/*
 * Pins the preset panel's geometry and card colours to exact numbers. compute gives every
 * rectangle for a panel size. categoryButton, cardBounds and the holder functions then place items
 * inside those rectangles. The expected values double as a worked record of the margins: a
 * 30-pixel inset for the box, a further 20 inside it, and a category column split from the card
 * viewport by a divider.
 */
#include "presets/PresetPanelContent.h"
#include "presets/PresetPanelLayout.h"

#include <gtest/gtest.h>

namespace Layout = PresetPanelLayout;
using R = juce::Rectangle<int>;

namespace juce
{
// GoogleTest finds this through argument lookup in namespace juce, so a failed rectangle
// comparison prints coordinates instead of raw bytes.
inline void PrintTo (const Rectangle<int>& r, std::ostream* os)
{
    *os << r.toString();
}
} // namespace juce

TEST (PresetPanelLayout, NumbersForTheEditorsNineHundredByFourHundredEighty)
{
    const auto p = Layout::compute (900, 480);
    EXPECT_EQ (p.box, R (30, 30, 840, 420));
    EXPECT_EQ (p.closeButton, R (830, 42, 28, 28));
    // inner is box shrunk by 20 on each side. The category column and the card viewport both start
    // 44 below it, at y 94, and end at its bottom, 430, which gives a height of 336.
    EXPECT_EQ (p.inner, R (50, 50, 800, 380));
    EXPECT_EQ (p.title, R (50, 44, 300, 26));
    EXPECT_EQ (p.categoryColumn, R (50, 94, 150, 336));
    // The viewport starts 13 to the right of the 150-wide column (200 + 13 = 213) and runs to
    // inner's right edge at 850, giving a width of 637.
    EXPECT_EQ (p.cardViewport, R (213, 94, 637, 336));
    EXPECT_EQ (p.dividerX, 206);
    EXPECT_EQ (p.nameEditor, R (232, 222, 330, 36));
    EXPECT_EQ (p.confirmButton, R (566, 222, 62, 36));
    EXPECT_EQ (p.cancelButton, R (632, 222, 36, 36));
    EXPECT_EQ (p.namePrompt, R (230, 192, 440, 22));
    EXPECT_EQ (p.namingVeil, R (32, 82, 836, 366));

    // Nine categories: (336 - 36 + 4) / 9 = 33, limited to 30.
    EXPECT_EQ (Layout::categoryButton (p.categoryColumn, 9, 0), R (50, 94, 150, 30));
    // Buttons are 34 apart, 30 high plus a 4-pixel gap: 94 + 8 * 34 = 366.
    EXPECT_EQ (Layout::categoryButton (p.categoryColumn, 9, 8), R (50, 366, 150, 30));

    // Cards: holder 625 wide, cards (625 - 20) / 3 = 201 wide, 211 apart, rows 96 apart.
    EXPECT_EQ (Layout::cardHolderWidth (637), 625);
    EXPECT_EQ (Layout::cardBounds (0, 637), R (0, 0, 201, 86));
    EXPECT_EQ (Layout::cardBounds (2, 637), R (422, 0, 201, 86));
    EXPECT_EQ (Layout::cardBounds (4, 637), R (211, 96, 201, 86));
    EXPECT_EQ (Layout::cardHolderHeight (3, 336), 336);
    // Thirteen cards need five rows of 96, so 5 * 96 = 480, which exceeds the viewport height.
    // Three cards fit in one row, and the viewport's 336 is kept.
    EXPECT_EQ (Layout::cardHolderHeight (13, 336), 480); // five rows scroll
}

TEST (PresetPanelLayout, LargeAndTinyPanels)
{
    struct Case
    {
        int w, h;
        R box, column, viewport;
        int buttonHeight; // of nine
    };
    // At 1800 x 960 the box stops growing at 940 x 600 and is centred: (1800 - 940) / 2 = 430 and
    // (960 - 600) / 2 = 180. Smaller panels keep the 30 margin until sizes reach zero, and the
    // button height never drops below 18.
    const Case cases[] = {
        {1800, 960, {430, 180, 940, 600}, {450, 244, 150, 516}, {613, 244, 737, 516}, 30},
        {450, 240, {30, 30, 390, 180}, {50, 94, 150, 96}, {213, 94, 187, 96}, 18},
        {200, 100, {30, 30, 140, 40}, {50, 50, 100, 0}, {150, 50, 0, 0}, 18},
        {40, 20, {20, 10, 0, 0}, {40, 30, 0, 0}, {40, 30, 0, 0}, 18},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        const auto p = Layout::compute (c.w, c.h);
        EXPECT_EQ (p.box, c.box);
        EXPECT_EQ (p.categoryColumn, c.column);
        EXPECT_EQ (p.cardViewport, c.viewport);
        EXPECT_EQ (Layout::categoryButtonHeight (p.categoryColumn.getHeight(), 9), c.buttonHeight);
        EXPECT_GE (p.namingVeil.getWidth(), 0);
        EXPECT_GE (p.namingVeil.getHeight(), 0);
        EXPECT_GE (Layout::cardBounds (0, p.cardViewport.getWidth()).getWidth(), 33); // never narrower than the holder's minimum allows
    }
}

TEST (PresetPanelContent, CardColours)
{
    struct Case
    {
        int category;
        juce::uint32 colour;
    };
    // Categories 11 and 14 are expected to get the same colours as 0 and 3.
    const Case cases[] = {{0, 0xff9aa6b8}, {3, 0xffc069e0}, {10, 0xffe0565f}, {11, 0xff9aa6b8}, {14, 0xffc069e0}};
    for (const auto& c : cases)
        EXPECT_EQ (PresetPanelContent::categoryColour (c.category), juce::Colour (c.colour)) << c.category;

    // Under the mouse every channel moves a tenth of the way to white, truncated.
    EXPECT_EQ (PresetPanelContent::hovered (juce::Colour (0xff232a38)), juce::Colour (0xff373d4a));
    EXPECT_EQ (PresetPanelContent::hovered (juce::Colour (0xff1c2431)), juce::Colour (0xff303743));
    // White cannot move any further, so it comes back unchanged.
    EXPECT_EQ (PresetPanelContent::hovered (juce::Colours::white), juce::Colours::white);
}
