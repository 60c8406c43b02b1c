#include "PanelTestSupport.h"

#include "presets/PresetComboBox.h"
#include "presets/PresetMenuLayout.h"

using namespace PanelTest;

namespace
{
/** Opens menus inside a given component instead of a window of their own, or inside the one the
    options name. */
struct MenusInside : juce::LookAndFeel_V4
{
    juce::Component* parent = nullptr;
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options& options) override
    {
        return options.getParentComponent() != nullptr ? options.getParentComponent() : parent;
    }
};

struct PresetBox : testing::Test
{
    PresetBox()
    {
        box.addItem ("Init", 1);
        box.addItem ("Vocal Plate", 2);
        box.addSeparator();
        box.addItem ("Mine", 1000);
        box.setSelectedId (2, juce::dontSendNotification);
        box.onChange = [this]
        { changedTo.push_back (box.getSelectedId()); };
        box.onSameItemChosen = [this]
        { ++sameChosen; };
    }

    PresetComboBox box;
    std::vector<int> changedTo;
    int sameChosen = 0;
};
} // namespace

TEST_F (PresetBox, ChoosingTheCurrentItemAgainIsReported)
{
    struct Case
    {
        int chosen;
        int same;
        std::vector<int> changes;
        int selected;
    };
    const Case cases[] = {
        {2, 1, {}, 2},           // the current item: reload it
        {0, 0, {}, 2},           // dismissed
        {1000, 0, {1000}, 1000}, // another item: the usual change, at once
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen);
        box.setSelectedId (2, juce::dontSendNotification);
        sameChosen = 0;
        changedTo.clear();
        box.menuFinished (c.chosen);
        EXPECT_EQ (sameChosen, c.same);
        EXPECT_EQ (changedTo, c.changes);
        EXPECT_EQ (box.getSelectedId(), c.selected);
    }

    // Without a handler for it, choosing the current item is silent.
    box.onSameItemChosen = nullptr;
    changedTo.clear();
    box.menuFinished (1000);
    EXPECT_TRUE (changedTo.empty());
}

TEST_F (PresetBox, TheMenuOpensBelowTheWholeBoxAndReturnChoosesTheTickedItem)
{
    juce::Component holder;
    MenusInside look;
    look.parent = &holder;
    holder.setSize (800, 400);
    holder.addAndMakeVisible (box);
    box.setBounds (100, 20, 146, 30);
    box.setLookAndFeel (&look);

    box.showPopup();
    auto* area = box.getMenuArea();
    ASSERT_NE (area, nullptr);
    EXPECT_EQ (area->getParentComponent(), &holder);
    juce::Component* menu = nullptr;
    for (auto* child : area->getChildren())
        if (child->getName() == "menu")
            menu = child;
    ASSERT_NE (menu, nullptr);

    // Placed at the box's bottom edge, from its left edge, at least as wide, with rows as high as
    // the box; the section after the separator in a column of its own.
    const auto placed = holder.getLocalArea (menu, menu->getLocalBounds());
    EXPECT_EQ (placed.getX(), box.getX()) << placed.toString();
    EXPECT_EQ (placed.getY(), box.getBottom()) << placed.toString();
    EXPECT_GE (placed.getWidth(), box.getWidth());
    ASSERT_EQ (menu->getNumChildComponents(), 3);
    for (auto* item : menu->getChildren())
        EXPECT_EQ (item->getHeight(), box.getHeight());
    EXPECT_EQ (menu->getChildComponent (2)->getY(), menu->getChildComponent (0)->getY());
    EXPECT_GT (menu->getChildComponent (2)->getX(), menu->getChildComponent (1)->getX());

    // The ticked item is the highlighted one: Return chooses it again, and the area goes.
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (dispatchUntil ([this]
                                { return sameChosen > 0; }));
    EXPECT_EQ (sameChosen, 1);
    EXPECT_TRUE (changedTo.empty());
    EXPECT_EQ (box.getMenuArea(), nullptr);
    EXPECT_EQ (holder.getNumChildComponents(), 1);
    box.setLookAndFeel (nullptr);
}

TEST_F (PresetBox, TheMenuCallbackOutlivingTheBoxIsHarmless)
{
    juce::Component holder;
    MenusInside look;
    look.parent = &holder;
    holder.setSize (400, 400);
    {
        PresetComboBox shortLived;
        shortLived.addItem ("Init", 1);
        shortLived.setBounds (10, 10, 146, 30);
        shortLived.setLookAndFeel (&look);
        holder.addAndMakeVisible (shortLived);
        shortLived.showPopup();
        EXPECT_EQ (holder.getNumChildComponents(), 2); // the box and the menu's area
        shortLived.setLookAndFeel (nullptr);
    }
    EXPECT_EQ (holder.getNumChildComponents(), 0); // the area went with the box
    juce::PopupMenu::dismissAllActiveMenus();
    dispatchPending();
    EXPECT_EQ (holder.getNumChildComponents(), 0);
}

TEST (PresetMenuLayout, EachSectionStartsAColumnAndTheColumnsFitTheWidth)
{
    struct Case
    {
        std::vector<int> sections;
        int rows, maxColumns;
        std::vector<int> columns;
    };
    const Case cases[] = {
        {{12, 5}, 13, 4, {12, 5}},            // the factory programs, then the user presets
        {{12, 30}, 13, 4, {12, 10, 10, 10}},  // a long section continues in even columns
        {{12, 80}, 13, 4, {12, 27, 27, 26}},  // more than fits: the columns grow and the menu scrolls
        {{20, 5}, 13, 4, {10, 10, 5}},
        {{20, 20}, 13, 2, {20, 20}},          // a section keeps its one column
        {{12, 0}, 13, 4, {12}},
        {{0, 5}, 13, 4, {5}},
        {{}, 13, 4, {}},
        {{3}, 0, 0, {3}},                     // nonsense sizes still give one column
    };

    for (const auto& c : cases)
        EXPECT_EQ (PresetMenuLayout::columnLengths (c.sections, c.rows, c.maxColumns), c.columns)
            << c.sections.size() << " sections, " << c.rows << " rows, " << c.maxColumns << " columns";
}

TEST (PresetMenuLayout, TheAreaStartsAtTheBoxAndHoldsThirteenRowsAtEveryScale)
{
    // The editor's preset box on its 900 x 480 canvas, a border of 2 screen pixels and columns
    // of at most 204 units: the area starts a few units above the box's bottom edge (the
    // border in canvas units, which grows as the window shrinks) and reaches the canvas's bottom.
    const juce::Rectangle<int> box (498, 8, 146, 30);
    struct Case
    {
        float scale;
        int top, rows, columns;
    };
    const Case cases[] = {
        {0.85f, 32, 13, 4}, // the default window, 765 x 408
        {0.5f, 31, 13, 4},  // the smallest, 450 x 240
        {1.3f, 33, 13, 4},  // the largest, 1170 x 624
    };

    for (const auto& c : cases)
    {
        const auto area = PresetMenuLayout::areaBelow (box, {900, 480}, c.scale, 2, 204);
        EXPECT_EQ (area.bounds, juce::Rectangle<int> (0, c.top, 900, 480 - c.top)) << c.scale;
        EXPECT_EQ (area.rows, c.rows) << c.scale;
        EXPECT_EQ (area.maxColumns, c.columns) << c.scale;
    }

    // A box lower than its parent leaves an empty area and one row.
    const auto none = PresetMenuLayout::areaBelow ({0, 0, 100, 500}, {900, 480}, 1.0f, 2, 204);
    EXPECT_TRUE (none.bounds.isEmpty());
    EXPECT_EQ (none.rows, 1);
}
