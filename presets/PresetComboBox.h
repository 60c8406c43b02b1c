#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The editor's preset box. Its menu is placed and sized against the whole box, and choosing the
    item that is already selected is reported (`onSameItemChosen`) so that the owner can load the
    current preset again; a plain combo box would stay silent. */
class PresetComboBox : public juce::ComboBox
{
public:
    std::function<void()> onSameItemChosen;

    void showPopup() override;

    /** What happens when the menu closes with `chosenId` (0: nothing chosen). */
    void menuFinished (int chosenId);
};
