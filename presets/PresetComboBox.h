#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The editor's preset box. Its menu opens below the box, with rows as high as the box, and
    stays inside the part of the box's parent below it (the editor's canvas, so the menu scales
    with the window): the factory programs fill one column, the user presets the next ones, and a
    list too long for the room there scrolls inside it. Choosing the item that is already
    selected is reported (`onSameItemChosen`) so that the owner can load the current preset
    again; a plain combo box would stay silent. */
class PresetComboBox : public juce::ComboBox
{
public:
    std::function<void()> onSameItemChosen;

    ~PresetComboBox() override;

    void showPopup() override;

    /** What happens when the menu closes with `chosenId` (0: nothing chosen). */
    void menuFinished (int chosenId);

    /** The area the open menu lives in (a child of the component that holds the menu), or null
        while no menu is open there. */
    juce::Component* getMenuArea() noexcept { return menuArea.getParentComponent() != nullptr ? &menuArea : nullptr; }

private:
    void removeMenuArea();
    int widestItem (juce::LookAndFeel& lf, const juce::PopupMenu::Options& options);

    juce::Component menuArea; // below the box, inside the menu's parent, while a menu is open
};
