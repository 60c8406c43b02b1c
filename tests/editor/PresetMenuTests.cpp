// The preset box's menu in the real editor: inside the canvas, so it scales with the window, below
// the box, inside the window at every size, no wider than its columns allow, with every user preset
// in view.
#include "EditorTestSupport.h"
#include "MainEditorSupport.h"
#include "plugin/PresetSelection.h"

namespace
{
using Rect = juce::Rectangle<int>;

/** A real processor with `userPresets` presets of its own (the second with a very long name) and
    the real editor on it at `width` x `height`. */
struct EditorWithPresets
{
    EditorWithPresets (int userPresets, int width, int height)
    {
        for (int i = 1; i <= userPresets; ++i)
            EXPECT_TRUE (processor.presetStore.saveCurrent (i == 2 ? "A very long name for a preset that goes on and on" : "Mine " + juce::String (i)));

        editor = std::make_unique<VelmorVerbAudioProcessorEditor> (processor, scratch.folder);
        editor->setSize (width, height);
    }

    ~EditorWithPresets()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        dispatchUntil ([this]
                       { return editor->presetBox.getMenuArea() == nullptr; });
        editor.reset();
    }

    /** Opens the preset box's menu; the menu window, or null. */
    juce::Component* openMenu()
    {
        editor->presetBox.showPopup();
        auto* area = editor->presetBox.getMenuArea();
        if (area == nullptr)
            return nullptr;
        for (auto* child : area->getChildren())
            if (child->getName() == "menu")
                return child;
        return nullptr;
    }

    /** `c`'s bounds in the editor window's pixels. */
    Rect inWindow (juce::Component& c) { return editor->getLocalArea (&c, c.getLocalBounds()); }

    TemporaryFolder scratch;
    OwnPresetFolder ownPresets{scratch.folder};
    VelmorVerbAudioProcessor processor;
    std::unique_ptr<VelmorVerbAudioProcessorEditor> editor;
};

TEST (PresetMenu, ScalesWithTheWindowAndFitsBelowTheBoxAtEverySize)
{
    struct Case
    {
        int width, height, userPresets;
        bool allInView;
    };
    const Case cases[] = {
        {765, 408, 5, true}, // the default window
        {450, 240, 5, true}, // the smallest
        {1170, 624, 5, true}, // the largest
        {765, 408, 30, true},
        {450, 240, 80, false}, // more than the window can hold: the menu scrolls, still inside
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + ", " + juce::String (c.userPresets) + " user presets");
        EditorWithPresets e (c.userPresets, c.width, c.height);
        auto& editor = e.editor;
        const auto scale = (float) c.width / 900.0f;

        auto* menu = e.openMenu();
        ASSERT_NE (menu, nullptr);
        EXPECT_EQ (e.editor->presetBox.getMenuArea()->getParentComponent(), &editor->getCanvas());
        const auto placed = e.inWindow (*menu);
        const auto box = e.inWindow (editor->presetBox);

        // Inside the window, from the box's bottom edge down, never over the header above it.
        EXPECT_TRUE (editor->getLocalBounds().contains (placed)) << placed.toString();
        EXPECT_NEAR (placed.getY(), box.getBottom(), 1) << placed.toString() << " box " << box.toString();

        // Rows scaled like the box; columns no wider than the widest allowed item and its border.
        std::vector<juce::Component*> items;
        for (auto* child : menu->getChildren())
            if (child->isVisible() && child->getHeight() > 0)
                items.push_back (child);
        ASSERT_EQ ((int) items.size(), 12 + c.userPresets);
        for (auto* item : items)
        {
            // In whole window pixels: a row covers a pixel more where both its edges fall between pixels.
            EXPECT_NEAR ((float) e.inWindow (*item).getHeight(), 30.0f * scale, 1.6f);
            EXPECT_LE (item->getWidth(), VerbLookAndFeel::maximumComboMenuItemWidth + 4);
        }

        // The factory programs in the first column, the user presets in the columns after it.
        const auto firstUser = items[12];
        EXPECT_GT (firstUser->getX(), items[11]->getX());
        EXPECT_EQ (firstUser->getY(), items[0]->getY());

        if (c.allInView)
        {
            for (auto* item : items)
                EXPECT_TRUE (menu->getLocalBounds().contains (item->getBounds())) << item->getBounds().toString();
        }

        EditorTest::savePicture (EditorTest::render (*editor),
                                 "preset-menu-" + juce::String (c.width) + "x" + juce::String (c.height) + "-" + juce::String (c.userPresets));
    }
}

TEST (PresetMenu, AUserPresetChosenInTheMenuIsLoaded)
{
    EditorWithPresets e (4, 765, 408);
    auto* menu = e.openMenu();
    ASSERT_NE (menu, nullptr);

    // From the ticked first program, down through the factory column into the user presets.
    for (int i = 0; i < 12 + 2; ++i)
        ASSERT_TRUE (menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    ASSERT_TRUE (menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    ASSERT_TRUE (dispatchUntil ([&]
                                { return readPresetSelection (e.processor.parameters.state).program == -1; }));
    EXPECT_EQ (readPresetSelection (e.processor.parameters.state).user, "Mine 3");
    EXPECT_EQ (e.editor->presetBox.getText(), "Mine 3");
}

// Every other menu of a control on the canvas opens on the canvas too, and scales with it.
TEST (PresetMenu, TheTypeMenuScalesWithTheWindow)
{
    EditorWithPresets e (0, 450, 240);
    auto& canvas = e.editor->getCanvas();
    e.editor->typeBox.showPopup();

    juce::Component* menu = nullptr;
    for (auto* child : canvas.getChildren())
        if (child->getName() == "menu")
            menu = child;
    ASSERT_NE (menu, nullptr);
    EXPECT_TRUE (canvas.getLocalBounds().contains (menu->getBounds())) << menu->getBounds().toString();
    ASSERT_EQ (menu->getNumChildComponents(), 3);
    EXPECT_NEAR ((float) e.inWindow (*menu->getChildComponent (0)).getHeight(), 22.0f * 0.5f, 1.0f); // the box's text area
    EditorTest::savePicture (EditorTest::render (*e.editor), "type-menu-450x240");
}
} // namespace
