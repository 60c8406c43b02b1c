#include "PresetComboBox.h"

void PresetComboBox::showPopup()
{
    auto menu = *getRootMenu();
    const auto selectedId = getSelectedId();

    if (menu.getNumItems() > 0)
    {
        for (juce::PopupMenu::MenuItemIterator iterator (menu, true); iterator.next();)
        {
            auto& item = iterator.getItem();
            if (item.itemID != 0)
                item.isTicked = (item.itemID == selectedId);
        }
    }
    else
    {
        menu.addItem (1, getTextWhenNoChoicesAvailable(), false, false);
    }

    // The look-and-feel takes the item height from the label it is given: one as large as the box
    // gives menu rows of the box's height, placed against the box's whole width.
    juce::Label wholeBox;
    wholeBox.setBounds (getLocalBounds());

    auto& lf = getLookAndFeel();
    menu.setLookAndFeel (&lf);
    menu.showMenuAsync (lf.getOptionsForComboBoxPopupMenu (*this, wholeBox),
                        [box = juce::Component::SafePointer<PresetComboBox> (this)] (int result)
                        {
                            if (box != nullptr)
                                box->menuFinished (result);
                        });
}

void PresetComboBox::menuFinished (int chosenId)
{
    hidePopup();

    if (chosenId == 0)
        return;

    if (chosenId == getSelectedId())
    {
        if (onSameItemChosen)
            onSameItemChosen();
    }
    else
    {
        setSelectedId (chosenId, juce::sendNotificationSync);
    }
}
