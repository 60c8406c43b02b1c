#include "PanelTestSupport.h"

#include "PresetComboBox.h"

using namespace PanelTest;

namespace
{
/** Opens menus inside a given component instead of a window of their own. */
struct MenusInside : juce::LookAndFeel_V4
{
    juce::Component* parent = nullptr;
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override { return parent; }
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

TEST_F (PresetBox, TheMenuOpensAgainstTheWholeBoxAndReturnChoosesTheTickedItem)
{
    juce::Component holder;
    MenusInside look;
    look.parent = &holder;
    holder.setSize (400, 400);
    holder.addAndMakeVisible (box);
    box.setBounds (100, 20, 146, 30);
    box.setLookAndFeel (&look);

    box.showPopup();
    juce::Component* menu = nullptr;
    for (auto* child : holder.getChildren())
        if (child != &box)
            menu = child;
    ASSERT_NE (menu, nullptr);

    // Placed below the box, from its left edge, at least as wide, with rows as high as the box.
    const auto placed = menu->getBounds();
    EXPECT_EQ (placed.getX(), box.getX()) << placed.toString();
    EXPECT_GE (placed.getY(), box.getBottom() - 1) << placed.toString();
    EXPECT_GE (placed.getWidth(), box.getWidth());
    EXPECT_EQ (menu->getChildren().size() > 0 ? menu->getChildren()[0]->getHeight() : -1, box.getHeight());

    // The ticked item is the highlighted one: Return chooses it again.
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (dispatchUntil ([this]
                                { return sameChosen > 0; }));
    EXPECT_EQ (sameChosen, 1);
    EXPECT_TRUE (changedTo.empty());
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
        shortLived.setLookAndFeel (nullptr);
    }
    EXPECT_EQ (holder.getNumChildComponents(), 1); // the menu, still open
    juce::PopupMenu::dismissAllActiveMenus();
    dispatchPending();
    EXPECT_EQ (holder.getNumChildComponents(), 0);
}
