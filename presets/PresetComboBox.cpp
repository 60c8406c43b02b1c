#include "PresetComboBox.h"

#include "PresetMenuLayout.h"

namespace
{
/** The box's menu with its ticks set and a column break between sections (where the box's
    list has separators) and wherever a column is full. */
juce::PopupMenu arrangeInColumns (const juce::PopupMenu& source, int selectedId, int rows, int maxColumns)
{
    std::vector<std::vector<juce::PopupMenu::Item>> sections (1);
    for (juce::PopupMenu::MenuItemIterator iterator (source); iterator.next();)
    {
        auto item = iterator.getItem();
        if (item.isSeparator)
        {
            if (!sections.back().empty())
                sections.emplace_back();
            continue;
        }
        if (item.itemID != 0)
            item.isTicked = (item.itemID == selectedId);
        item.shouldBreakAfter = false;
        sections.back().push_back (std::move (item));
    }

    std::vector<int> lengths;
    for (const auto& section : sections)
        lengths.push_back ((int) section.size());

    juce::PopupMenu menu;
    auto columns = PresetMenuLayout::columnLengths (lengths, rows, maxColumns);
    auto column = columns.begin();
    int inColumn = 0;
    for (auto& section : sections)
        for (auto& item : section)
        {
            menu.addItem (std::move (item));
            if (++inColumn == *column && std::next (column) != columns.end())
            {
                menu.addColumnBreak();
                ++column;
                inColumn = 0;
            }
        }

    return menu;
}
} // namespace

PresetComboBox::~PresetComboBox()
{
    removeMenuArea();
}

void PresetComboBox::showPopup()
{
    auto& lf = getLookAndFeel();

    // The look-and-feel takes the item height from the label it is given: one as large as the box
    // gives menu rows of the box's height, placed against the box's whole width.
    juce::Label wholeBox;
    wholeBox.setBounds (getLocalBounds());
    auto options = lf.getOptionsForComboBoxPopupMenu (*this, wholeBox);

    removeMenuArea();
    auto rows = 1 << 20; // no holder of ours: one column per section
    auto maxColumns = 1;

    auto* holder = lf.getParentComponentForMenuOptions (options);
    if (holder != nullptr && holder->isParentOf (this))
    {
        // The menu lives in an area of the holder from the box's bottom edge down, so it never
        // covers the box or what lies above it, however long the list.
        const auto border = lf.getPopupMenuBorderSizeWithOptions (options);
        const auto area = PresetMenuLayout::areaBelow (holder->getLocalArea (this, getLocalBounds()),
                                                       {holder->getWidth(), holder->getHeight()},
                                                       juce::Component::getApproximateScaleFactorForComponent (holder),
                                                       border, widestItem (lf, options) + 2 * border);
        menuArea.setInterceptsMouseClicks (false, true);
        menuArea.setBounds (area.bounds);
        holder->addAndMakeVisible (menuArea);
        options = options.withParentComponent (&menuArea);
        rows = area.rows;
        maxColumns = area.maxColumns;
    }

    auto menu = arrangeInColumns (*getRootMenu(), getSelectedId(), rows, maxColumns);
    if (menu.getNumItems() == 0)
        menu.addItem (1, getTextWhenNoChoicesAvailable(), false, false);

    menu.setLookAndFeel (&lf);
    menu.showMenuAsync (options, [box = juce::Component::SafePointer<PresetComboBox> (this)] (int result)
                        {
                            if (box != nullptr)
                                box->menuFinished (result);
                        });
}

int PresetComboBox::widestItem (juce::LookAndFeel& lf, const juce::PopupMenu::Options& options)
{
    auto widest = getWidth();
    for (juce::PopupMenu::MenuItemIterator iterator (*getRootMenu()); iterator.next();)
    {
        const auto& item = iterator.getItem();
        int width = 0, height = 0;
        lf.getIdealPopupMenuItemSizeWithOptions (item.text, item.isSeparator, getHeight(), width, height, options);
        widest = juce::jmax (widest, width);
    }
    return widest;
}

void PresetComboBox::menuFinished (int chosenId)
{
    removeMenuArea();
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

void PresetComboBox::removeMenuArea()
{
    if (auto* parent = menuArea.getParentComponent())
        parent->removeChildComponent (&menuArea);
}
