// The graph's frame without a timer: layout, tab geometry, view selection and its keys.
#include "GraphTestSupport.h"
#include "graph/GraphLayout.h"
#include "graph/VerbGraphViewTab.h"

using namespace GraphTest;

// The cases trace min(innerWidth, clamp(0.3 × innerWidth, 170, 210)). For example, 100 gives 100,
// 400 gives 170, 566 gives 170 because 169.8 is below the floor, 600 gives 180, and 700 or more
// caps at 210.
TEST (GraphLayout, ReadoutColumnIs170ThenThirtyPercentUpTo210)
{
    struct Case
    {
        float innerWidth, readout;
    };
    const Case cases[] = {{0.0f, 0.0f}, {100.0f, 100.0f}, {170.0f, 170.0f}, {400.0f, 170.0f}, {566.0f, 170.0f}, {570.0f, 171.0f}, {600.0f, 180.0f}, {700.0f, 210.0f}, {754.0f, 210.0f}, {2000.0f, 210.0f}};

    for (const auto& c : cases)
    {
        EXPECT_NEAR (GraphLayout::readoutWidth (c.innerWidth), c.readout, 1.0e-3f) << c.innerWidth;

        // The graph area and its 6-pixel gap take the rest, and vanish when the column takes all.
        const auto f = GraphLayout::frameFor (c.innerWidth + 4.0f, 272.0f);
        EXPECT_NEAR (f.readoutArea.getWidth(), c.readout, 1.0e-3f);
        // frameFor gets innerWidth + 4, which is a 2-pixel margin on each side, so the column's
        // right edge sits at innerWidth + 2.
        EXPECT_NEAR (f.readoutArea.getRight(), c.innerWidth + 2.0f, 1.0e-3f);
        // The 6-pixel gap is taken from what remains, and the result is clamped at zero. For
        // example, 754 − 210 − 6 = 538.
        EXPECT_NEAR (f.graphArea.getWidth(), std::max (c.innerWidth - c.readout - 6.0f, 0.0f), 1.0e-3f) << c.innerWidth;
    }
}

TEST (GraphLayout, EditorSizeGivesHeaderContentAndTimelineStrips)
{
    // 758 × 272 is the editor's size, the size every expected rectangle below is taken from.
    const auto f = GraphLayout::frameFor (758.0f, 272.0f);
    EXPECT_EQ (f.headerArea, juce::Rectangle<float> (2, 2, 754, 34));
    EXPECT_EQ (f.viewLabelArea, juce::Rectangle<float> (8, 6, 40, 26));
    EXPECT_EQ (f.readoutArea, juce::Rectangle<float> (546, 38, 210, 232));
    EXPECT_EQ (f.graphArea, juce::Rectangle<float> (2, 38, 538, 232));
    // The time axis is the bottom 16 pixels of the graph area: 254 + 16 = 270.
    EXPECT_EQ (f.timeAxisStrip, juce::Rectangle<float> (2, 254, 538, 16));
    EXPECT_EQ (f.markerStrip, juce::Rectangle<float> (40, 38, 496, 11));
    // The plot area sits directly under the 11-pixel marker strip (38 + 11 = 49) and shares its x
    // and width.
    EXPECT_EQ (f.plotArea, juce::Rectangle<float> (40, 49, 496, 203));
}

TEST (GraphLayout, TinySizesGiveNoNegativeAreas)
{
    // Sizes below the margins and the header height must still give zero-or-larger widths and
    // heights for every area.
    for (auto size : {juce::Point<float> (0, 0), {3, 3}, {10, 20}, {50, 36}, {120, 40}})
    {
        const auto f = GraphLayout::frameFor (size.x, size.y);
        for (const auto& r : {f.headerArea, f.viewLabelArea, f.graphArea, f.readoutArea, f.plotArea, f.markerStrip, f.timeAxisStrip})
        {
            EXPECT_GE (r.getWidth(), 0.0f) << size.toString();
            EXPECT_GE (r.getHeight(), 0.0f) << size.toString();
        }
    }
}

TEST (GraphLayout, OverlapReadoutRowsStackAndShrinkWhenShort)
{
    const auto rows = GraphLayout::overlapRowsFor ({546, 38, 210, 232});
    // The rows are inset 10 pixels on each side and 8 from the top of the readout area.
    EXPECT_EQ (rows.title, juce::Rectangle<float> (556, 46, 190, 18));
    EXPECT_EQ (rows.number, juce::Rectangle<float> (556, 64, 190, 42));
    // The number row's bottom is 106, so verdict1 is expected at 106 + 16 + 10 = 132.
    EXPECT_EQ (rows.verdict1.getY(), 64.0f + 42 + 16 + 10);
    EXPECT_EQ (rows.verdict2.getY(), rows.verdict1.getBottom() + 6);
    EXPECT_EQ (rows.reverb, juce::Rectangle<float> (556, rows.decay.getBottom(), 190, 20));

    const auto shortRows = GraphLayout::overlapRowsFor ({0, 0, 100, 80}); // 64 pixels for 200
    // The number row keeps its full 42, while the caption shrinks to 4 and the reverb row to 0.
    EXPECT_EQ (shortRows.number.getHeight(), 42.0f);
    EXPECT_EQ (shortRows.caption.getHeight(), 4.0f);
    EXPECT_EQ (shortRows.reverb.getHeight(), 0.0f);
}

TEST (GraphTabs, EachTabIsItsTextPlus30AndNeighboursShareAColumn)
{
    const auto f = GraphLayout::frameFor (758.0f, 272.0f);
    // Each tab is its text plus 30, and the next starts one pixel back. 60.4 + 30 = 90.4 rounds to
    // 90. Tab 1 starts at 48 + 90.4 − 1 = 137.4, giving 137. Tab 2 starts at 137.4 + 79 = 216.4,
    // giving 216.
    const auto bounds = GraphLayout::tabBounds (f, {60.4f, 50.0f, 40.0f});
    EXPECT_EQ (bounds[0], juce::Rectangle<int> (48, 6, 90, 26));
    EXPECT_EQ (bounds[1], juce::Rectangle<int> (137, 6, 80, 26)); // starts on tab 0's last column
    EXPECT_EQ (bounds[2], juce::Rectangle<int> (216, 6, 70, 26));

    Fixture fx;
    // 48 is the right edge of the view label (8 + 40).
    float x = 48.0f;
    for (int i = 0; i < 3; ++i)
    {
        auto& tab = fx.graph->getTab (i);
        const float w = GraphLayout::tabTextWidth (tab.getButtonText()) + 30.0f;
        EXPECT_GT (w, 40.0f);
        EXPECT_EQ (tab.getBounds(), juce::Rectangle<int> (juce::roundToInt (x), 6, juce::roundToInt (w), 26));
        // The unrounded running x is carried forward, so rounding errors do not add up along the
        // row.
        x += w - 1.0f;
    }
    EXPECT_EQ (fx.graph->getTab (0).getButtonText(), "OVERLAP");
    EXPECT_EQ (fx.graph->getTab (1).getButtonText(), "SHAPE");
    EXPECT_EQ (fx.graph->getTab (2).getButtonText(), "TONE");
    EXPECT_TRUE (fx.graph->getTab (1).getTooltip().startsWith (juce::CharPointer_UTF8 (u8"響きの形")));
}

TEST (GraphTabs, ArrowKeysWrapAroundAndIgnoreModifiedKeys)
{
    using KP = juce::KeyPress;
    const auto shift = juce::ModifierKeys::shiftModifier;
    struct Case
    {
        KP key;
        int from, to;
    };
    // Right from the last view wraps to 0 and left from 0 wraps to 2. Any modifier, an up key or a
    // letter gives −1, meaning the key is not handled.
    const Case cases[] = {
        {KP (KP::rightKey), 2, 0},
        {KP (KP::leftKey), 0, 2},
        {KP (KP::rightKey), 0, 1},
        {KP (KP::leftKey), 1, 0},
        {KP (KP::rightKey, shift, 0), 2, -1},
        {KP (KP::leftKey, shift, 0), 0, -1},
        {KP (KP::leftKey, juce::ModifierKeys::ctrlModifier, 0), 1, -1},
        {KP (KP::upKey), 1, -1},
        {KP ('a'), 1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ (VerbGraph::viewForArrowKey (c.key, c.from), c.to) << c.key.getTextDescription() << " from " << c.from;
}

TEST (GraphTabs, KeysDoNothingWhileNoTabHasFocus)
{
    Fixture fx (2);
    // No tab has focus, so keyPressed reports the key unhandled and the stored view stays 2.
    EXPECT_FALSE (fx.graph->keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (fx.processor->graphView, 2);
}

TEST (GraphTabs, SelectingAViewMarksOneTabAndLivesInTheProcessor)
{
    Fixture fx (1);
    // The fixture stores view 1 in the processor before the graph is built, so tab 1 starts
    // selected.
    EXPECT_TRUE (fx.graph->getTab (1).selected);

    fx.graph->getTab (2).onClick();
    EXPECT_EQ (fx.processor->graphView, 2);

    // selectView clamps out-of-range values (7 to 2, −3 to 0), and the clamped view is what the
    // processor stores.
    fx.graph->selectView (7); // out of range: the last view
    EXPECT_EQ (fx.processor->graphView, 2);
    fx.graph->selectView (-3);
    EXPECT_EQ (fx.processor->graphView, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (fx.graph->getTab (i).selected, i == 0);

    // A new graph on the same processor (the editor reopened) shows the view chosen last.
    fx.graph->selectView (1);
    fx.graph.reset();
    // The new graph reads graphView from the processor in its constructor, so tab 1 is selected
    // without any call.
    VerbGraph reopened (*fx.processor);
    EXPECT_TRUE (reopened.getTab (1).selected);
    EXPECT_FALSE (reopened.getTab (0).selected);
}

TEST (GraphTooltips, ReadoutTooltipFollowsTheRoundedPercentage)
{
    // 0.4 rounds to 0 and 1.4 to 1. 37 must give the same text as 1.4, and 0 the same as 0.4.
    const auto clean = VerbGraph::overlapReadoutTooltip (0.4f);
    const auto muddy = VerbGraph::overlapReadoutTooltip (1.4f);
    EXPECT_TRUE (clean.contains ("15 dB"));
    EXPECT_TRUE (muddy.contains ("DUCK"));
    EXPECT_EQ (VerbGraph::overlapReadoutTooltip (37.0f), muddy);
    EXPECT_EQ (VerbGraph::overlapReadoutTooltip (0.0f), clean);
}
