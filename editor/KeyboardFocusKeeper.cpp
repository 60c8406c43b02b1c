#include "KeyboardFocusKeeper.h"

KeyboardFocusKeeper::KeyboardFocusKeeper (juce::Component& editorToWatch, juce::Component& behindOverlay,
                                          std::function<juce::Component*()> currentOverlay)
    : editor (editorToWatch)
    , behind (behindOverlay)
    , overlay (std::move (currentOverlay))
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

KeyboardFocusKeeper::~KeyboardFocusKeeper()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    watchField (nullptr);
}

bool KeyboardFocusKeeper::isEditableTextField (const juce::Component* component)
{
    const auto* textEditor = dynamic_cast<const juce::TextEditor*> (component);
    return textEditor != nullptr && !textEditor->isReadOnly() && textEditor->isShowing() && textEditor->isEnabled();
}

void KeyboardFocusKeeper::watchField (juce::TextEditor* newField)
{
    if (field == newField)
        return;

    if (field != nullptr)
        field->removeListener (this);

    field = newField;
    fieldWasTold = false;

    if (field != nullptr)
        field->addListener (this);
}

void KeyboardFocusKeeper::textEditorFocusLost (juce::TextEditor& lost)
{
    if (&lost == field.getComponent())
        fieldWasTold = true;
}

juce::TextEditor* KeyboardFocusKeeper::waitingField() const
{
    auto* open = field.getComponent();
    if (open == nullptr || fieldWasTold || !editor.isParentOf (open) || !isEditableTextField (open))
        return nullptr;

    // Only a hand-back inside the editor: with nothing focused the window itself lost the
    // system's focus, and taking it back would steal it from the window the user went to.
    auto* holder = juce::Component::getCurrentlyFocusedComponent();
    return holder != open && (holder == &editor || editor.isParentOf (holder)) ? open : nullptr;
}

void KeyboardFocusKeeper::giveKeyboardTo (juce::Component& component)
{
    const juce::ScopedValueSetter<bool> guard (moving, true);
    component.grabKeyboardFocus();
}

void KeyboardFocusKeeper::keyboardMayHaveMoved()
{
    if (moving || editor.getPeer() == nullptr)
        return;

    auto* holder = juce::Component::getCurrentlyFocusedComponent();

    if (auto* textEditor = dynamic_cast<juce::TextEditor*> (holder);
        textEditor != nullptr && editor.isParentOf (textEditor) && isEditableTextField (textEditor))
    {
        watchField (textEditor);
        fieldWasTold = false; // it has the keyboard again
        return;
    }

    // The window's hand-back took the keyboard from the field; no real move does that silently.
    if (auto* waiting = waitingField())
    {
        giveKeyboardTo (*waiting);
        return;
    }

    if (auto* cover = overlay ? overlay() : nullptr; cover != nullptr && cover->isShowing() && behind.isParentOf (holder))
    {
        giveKeyboardTo (*cover);
        return;
    }

    // Nothing has the keyboard although our window has the system's focus: keys would go to
    // the host's wrapper around the editor and be lost.
    if (holder == nullptr && editor.isShowing() && editor.getWantsKeyboardFocus() && editor.getPeer()->isFocused())
        giveKeyboardTo (editor);
}

bool KeyboardFocusKeeper::isTextFieldEditing() const
{
    auto* holder = juce::Component::getCurrentlyFocusedComponent();
    return (editor.isParentOf (holder) && isEditableTextField (holder)) || waitingField() != nullptr;
}

bool KeyboardFocusKeeper::passKeyToWaitingField (const juce::KeyPress& key)
{
    auto* waiting = waitingField();
    if (waiting == nullptr)
        return false;

    giveKeyboardTo (*waiting);
    if (juce::Component::getCurrentlyFocusedComponent() != waiting)
        return false;

    waiting->keyPressed (key);
    return true;
}

void KeyboardFocusKeeper::globalFocusChanged (juce::Component*)
{
    // Moves by keys, by timers and by posted work, and hand-backs to a control, which no mouse
    // event follows: the framework announces every change once the current event is done. A
    // field that lost the keyboard for real hears of it in a message posted after that
    // announcement, so the keeper looks once that message has run.
    juce::MessageManager::callAsync ([keeper = juce::WeakReference<KeyboardFocusKeeper> (this)]
                                     {
                                         if (keeper != nullptr)
                                             keeper->keyboardMayHaveMoved(); });
}
