#include "PresetPanel.h"

#include "PresetPanelCard.h"
#include "PresetPanelContent.h"
#include "PresetPanelLayout.h"
#include "plugin/FactoryPrograms.h"

namespace Content = PresetPanelContent;
namespace Layout = PresetPanelLayout;
using PresetPanelParts::Card;

PresetPanel::PresetPanel (UserPresetStore& presetStore)
    : showFailureAlert (showSaveFailedAlert)
    , store (presetStore)
{
    setVisible (false);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    rebuildCategories();

    viewport.setViewedComponent (&cardHolder, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (Layout::scrollBarThickness);
    addAndMakeVisible (viewport);

    // While naming, the veil and its prompt lie over the cards (which would otherwise cover the
    // prompt) and under the name entry.
    namingVeil.onPaint = [this] (juce::Graphics& g)
    { paintNamingVeil (g); };
    addChildComponent (namingVeil);

    closeButton.onClick = [this]
    { setVisible (false); };
    addAndMakeVisible (closeButton);

    nameEditor.setJustification (juce::Justification::centredLeft);
    nameEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff0f141c));
    nameEditor.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    nameEditor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff2f3742));
    nameEditor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff4a90e2));
    nameEditor.onReturnKey = [this]
    { confirmNaming(); };
    nameEditor.onEscapeKey = [this]
    { cancelNaming(); };
    addChildComponent (nameEditor);

    confirmButton.onClick = [this]
    { confirmNaming(); };
    addChildComponent (confirmButton);
    cancelButton.onClick = [this]
    { cancelNaming(); };
    addChildComponent (cancelButton);

    setUpKeyboardAccess();
}

PresetPanel::~PresetPanel()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    viewport.setViewedComponent (nullptr, false);
}

void PresetPanel::setUpKeyboardAccess()
{
    // The panel holds the keyboard itself when it opens, so keys reach it without a ring on any
    // control; the first Tab then rings the first control.
    setWantsKeyboardFocus (true);

    // The viewport would be a Tab stop of its own with nothing to show for it; its cards are the stops.
    viewport.setWantsKeyboardFocus (false);

    // Tab order: the entry and its buttons while naming (the rest is disabled then), the
    // categories, the cards, and the close button last. The ring is for keyboard users: a click
    // on a button leaves the keyboard where it was, as a click on a card does.
    int order = 1;
    for (auto* control : std::initializer_list<juce::Component*>{&nameEditor, &confirmButton, &cancelButton})
        control->setExplicitFocusOrder (order++);
    for (auto* button : {&confirmButton, &cancelButton, &closeButton})
        button->setMouseClickGrabsKeyboardFocus (false);
    viewport.setExplicitFocusOrder (100);
    closeButton.setExplicitFocusOrder (101);

    juce::Desktop::getInstance().addFocusChangeListener (this);
}

void PresetPanel::show()
{
    leaveNaming();
    rebuildCategories();
    if (selectedCategory < 0 || selectedCategory >= categories.size())
        selectedCategory = 0;

    const auto& texts = Content::texts (english);
    setTitle (texts.title);
    closeButton.setTitle (texts.close);

    setControlsEnabled (true);
    showCategory (selectedCategory);
    setVisible (true);
    toFront (true);
    resized();
}

void PresetPanel::rebuildCategories()
{
    categories = Content::categories();
    categoryButtons.clear();

    for (int i = 0; i < categories.size(); ++i)
    {
        auto* button = categoryButtons.add (new juce::TextButton (categories[i]));
        button->setTitle (categories[i]);
        button->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1b2330));
        button->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff2c3646));
        button->setColour (juce::TextButton::textColourOffId, Content::captionGrey);
        button->setColour (juce::TextButton::textColourOnId, juce::Colours::white);
        button->setToggleState (i == selectedCategory, juce::dontSendNotification);
        button->onClick = [this, i]
        {
            showCategory (i);
            repaint();
        };
        button->setExplicitFocusOrder (10 + i);
        button->setMouseClickGrabsKeyboardFocus (false);
        addAndMakeVisible (button, 0); // behind the naming veil
    }
}

namespace
{
Card* addCard (juce::OwnedArray<juce::Component>& cards, const juce::String& title, juce::Colour colour, bool deletable, bool action)
{
    auto* card = new Card (title, colour, deletable, action);
    cards.add (card);
    return card;
}
} // namespace

void PresetPanel::showCategory (int index)
{
    if (categories.isEmpty())
        rebuildCategories();
    if (index < 0 || index >= categories.size())
        return;

    selectedCategory = index;
    cards.clear();

    if (index == categories.size() - 1)
    {
        // A file edited by hand can hold one name twice; loading and deleting both act on the
        // name, so it gets one card.
        auto names = store.getPresetNames();
        names.removeDuplicates (false);

        for (const auto& name : names)
        {
            auto* card = addCard (cards, name, Content::userCardColour, true, false);
            card->onClick = [this, name]
            {
                if (onLoadUser)
                    onLoadUser (name);
                setVisible (false);
            };
            card->onDelete = [this, name]
            { postDelete (name); };
        }

        auto* saveCard = addCard (cards, Content::texts (english).saveCard, {}, false, true);
        saveCard->onClick = [this]
        { beginNaming(); };
    }
    else
    {
        const auto colour = Content::categoryColour (index);
        for (const auto program : Content::programsInCategory (categories[index]))
        {
            auto* card = addCard (cards, juce::String::fromUTF8 (getFactoryPrograms()[(size_t) program].name), colour, false, false);
            card->onClick = [this, program]
            {
                if (onLoadFactory)
                    onLoadFactory (program);
                setVisible (false);
            };
        }
    }

    for (int i = 0; i < categoryButtons.size(); ++i)
        categoryButtons[i]->setToggleState (i == index, juce::dontSendNotification);

    for (auto* card : cards)
        cardHolder.addAndMakeVisible (card);

    layoutCards();
}

juce::Array<juce::Component*> PresetPanel::getCards() const
{
    juce::Array<juce::Component*> shown;
    for (auto* card : cards)
        shown.add (card);
    return shown;
}

void PresetPanel::beginNaming()
{
    naming = true;
    setControlsEnabled (false);

    const auto& texts = Content::texts (english);
    nameEditor.clear();
    nameEditor.setTextToShowWhenEmpty (texts.namePrompt, Content::captionGrey);
    nameEditor.setTitle (texts.namePrompt);
    confirmButton.setButtonText (texts.confirm);
    cancelButton.setTitle (texts.cancel);
    namingVeil.setVisible (true);
    nameEditor.setVisible (true);
    confirmButton.setVisible (true);
    cancelButton.setVisible (true);

    resized();
    nameEditor.grabKeyboardFocus();
    repaint();
}

void PresetPanel::confirmNaming()
{
    // Return in the entry and the button may both arrive; only the first one saves.
    if (!naming)
        return;

    const auto name = nameEditor.getText().trim();
    leaveNaming();

    if (name.isNotEmpty())
    {
        if (store.saveCurrent (name))
        {
            if (onSaved)
                onSaved (name);
        }
        else
        {
            alertFailure();
        }

        if (onChanged)
            onChanged();
    }

    setControlsEnabled (true);
    showCategory (selectedCategory);
    resized();
    repaint();
}

void PresetPanel::cancelNaming()
{
    leaveNaming();
    setControlsEnabled (true);
    repaint();
}

void PresetPanel::leaveNaming()
{
    naming = false;
    namingVeil.setVisible (false);
    nameEditor.setVisible (false);
    confirmButton.setVisible (false);
    cancelButton.setVisible (false);
}

void PresetPanel::setControlsEnabled (bool enabled)
{
    viewport.setEnabled (enabled);
    for (auto* button : categoryButtons)
        button->setEnabled (enabled);
}

void PresetPanel::postDelete (const juce::String& name)
{
    // The card that asked is still inside its mouse handler: it is replaced only after that returns.
    juce::MessageManager::callAsync ([panel = juce::Component::SafePointer<PresetPanel> (this), name]
                                     {
        if (panel == nullptr)
            return;

        // A second click on the corner before the first delete ran finds the preset gone; that
        // is not a failed write.
        if (panel->store.getPresetNames().contains (name) && !panel->store.remove (name))
            panel->alertFailure();

        if (panel->onChanged)
            panel->onChanged();
        panel->showCategory (panel->selectedCategory); });
}

void PresetPanel::alertFailure()
{
    if (showFailureAlert)
        showFailureAlert (english);
}

void PresetPanel::resized()
{
    const auto layout = Layout::compute (getWidth(), getHeight());

    closeButton.setBounds (layout.closeButton);
    for (int i = 0; i < categoryButtons.size(); ++i)
        categoryButtons[i]->setBounds (Layout::categoryButton (layout.categoryColumn, categoryButtons.size(), i));

    viewport.setBounds (layout.cardViewport);
    namingVeil.setBounds (layout.namingVeil);
    nameEditor.setBounds (layout.nameEditor);
    confirmButton.setBounds (layout.confirmButton);
    cancelButton.setBounds (layout.cancelButton);
    layoutCards();
}

void PresetPanel::layoutCards()
{
    const auto viewportWidth = viewport.getWidth();
    cardHolder.setSize (Layout::cardHolderWidth (viewportWidth), Layout::cardHolderHeight (cards.size(), viewport.getHeight()));
    for (int i = 0; i < cards.size(); ++i)
        cards[i]->setBounds (Layout::cardBounds (i, viewportWidth));
}

void PresetPanel::paint (juce::Graphics& g)
{
    const auto layout = Layout::compute (getWidth(), getHeight());
    const auto& texts = Content::texts (english);
    const auto box = layout.box.toFloat();

    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x9e));

    g.setColour (juce::Colour (0xff141a24));
    g.fillRoundedRectangle (box, 12.0f);
    g.setColour (juce::Colour (0xff2f3742));
    g.drawRoundedRectangle (box.reduced (0.5f), 12.0f, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (18.0f, juce::Font::bold));
    g.drawText (texts.title, layout.title, juce::Justification::centredLeft, true);

    if (!naming)
    {
        g.setColour (juce::Colour (0xff232c38));
        g.fillRect ((float) layout.dividerX, (float) layout.categoryColumn.getY(), 1.0f,
                    (float) (layout.inner.getBottom() - layout.categoryColumn.getY()));
    }
}

void PresetPanel::paintNamingVeil (juce::Graphics& g)
{
    const auto layout = Layout::compute (getWidth(), getHeight());
    // Square at the top, rounded at the bottom along the box's own corners.
    juce::Path veil;
    const auto area = namingVeil.getLocalBounds().toFloat();
    veil.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), 10.0f, 10.0f, false, false, true, true);
    g.setColour (juce::Colour (0xf0141a24));
    g.fillPath (veil);
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (14.0f, juce::Font::bold));
    g.drawText (Content::texts (english).namePrompt, layout.namePrompt - layout.namingVeil.getPosition(),
                juce::Justification::centredLeft, true);
}

void PresetPanel::mouseUp (const juce::MouseEvent& e)
{
    if (!Layout::compute (getWidth(), getHeight()).box.contains (e.getPosition()))
        setVisible (false);
}

bool PresetPanel::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        if (naming)
            cancelNaming();
        else
            setVisible (false);
        return true;
    }

    // With the keyboard on the panel itself, Tab goes to its first control and Shift+Tab to its
    // last; from a control on, the framework moves it round the panel's own controls.
    const auto tab = key.isKeyCode (juce::KeyPress::tabKey);
    if (tab && hasKeyboardFocus (false))
    {
        const auto controls = createKeyboardFocusTraverser()->getAllComponents (this);
        if (!controls.empty())
            (key.getModifiers().isShiftDown() ? controls.back() : controls.front())->grabKeyboardFocus();
        return true;
    }

    return false;
}

juce::Button* PresetPanel::focusedOwnButton() const
{
    // Cards draw their own ring; the panel rings its buttons.
    auto* button = dynamic_cast<juce::Button*> (getCurrentlyFocusedComponent());
    return button != nullptr && button->getParentComponent() == this ? button : nullptr;
}

void PresetPanel::globalFocusChanged (juce::Component*)
{
    auto* button = focusedOwnButton();
    if (button != ringedButton.getComponent())
    {
        ringedButton = button;
        repaint();
    }
}

void PresetPanel::paintOverChildren (juce::Graphics& g)
{
    if (auto* button = focusedOwnButton(); button != nullptr && button->isShowing())
    {
        g.setColour (Content::focusBlue);
        g.drawRoundedRectangle (button->getBounds().toFloat().reduced (1.0f), 4.0f, 2.0f);
    }
}

void showSaveFailedAlert (bool english)
{
    const auto& texts = PresetPanelContent::texts (english);
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, texts.alertTitle, texts.alertMessage);
}
