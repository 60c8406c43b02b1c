#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Keeps the keyboard where the editor last put it, whatever the window's focus events do.

    A window manager that focuses windows on click moves the system's focus to the host's
    top-level window on every click, and our window gets it back as soon as the framework asks
    for it. When the window gets the focus back, the framework hands the keyboard to the
    component that held it when the window lost it, without telling the component that holds it
    now. If the click has moved the keyboard in between (a value box or the preset name entry
    opened on the release, the preset panel opened by a button), the new holder loses it
    silently: a field stays open with its caret but gets no key, and the keys reach the editor
    instead. Whether that happens depends only on timing: with a quick click (press and release
    back to back, as touchpads send them) the release is handled before the window's focus-in.

    The keeper watches every place where the keyboard can move: each press and release in the
    editor (it hears them after the control did), the editor's own focus calls, and the
    framework's focus announcement after every change. It gives the keyboard back

    - to an open text field that lost it to another component of the editor without being
      told: every real move away from a field tells it (Tab, a click, the field closing), so a
      silent loss is exactly the window's stale hand-back. A field hears of a loss only after
      the framework has announced the change, so the keeper decides about announced changes
      after that;
    - to the overlay laid over the editor (the preset panel) while the keyboard sits on a
      control hidden behind it;
    - to the editor when nothing has the keyboard although our window has the system's focus
      (a control that held it went dim, like UNDO at the end of its history), so keys are not
      lost in the host's wrapper around the editor.

    One per editor, owned by it; message thread only. */
class KeyboardFocusKeeper : private juce::FocusChangeListener, private juce::TextEditor::Listener
{
public:
    /** `behindOverlay` holds everything that the overlay covers; `overlay` gives the component laid
        over the editor at the moment, or null. */
    KeyboardFocusKeeper (juce::Component& editor, juce::Component& behindOverlay, std::function<juce::Component*()> overlay);
    ~KeyboardFocusKeeper() override;

    /** Call whenever the keyboard may have moved inside the editor: after a mouse press or
        release anywhere in it, and when the editor or a child gains or loses the focus. */
    void keyboardMayHaveMoved();

    /** True while an editable text field inside the editor has the keyboard: every key,
        Ctrl+Z and Ctrl+Y included, is the field's own until it is committed or cancelled. */
    bool isTextFieldEditing() const;

    /** A key that reached the editor although an open field should have had it: the field gets
        the keyboard back and the key. False when no field is waiting. */
    bool passKeyToWaitingField (const juce::KeyPress& key);

    /** A text field that takes typing (not a read-only text box). */
    static bool isEditableTextField (const juce::Component* component);

private:
    void globalFocusChanged (juce::Component* focusedComponent) override;
    void textEditorFocusLost (juce::TextEditor& field) override;

    juce::TextEditor* waitingField() const;
    void watchField (juce::TextEditor* field);
    void giveKeyboardTo (juce::Component& component);

    juce::Component& editor;
    juce::Component& behind;
    const std::function<juce::Component*()> overlay;

    juce::Component::SafePointer<juce::TextEditor> field; // the open field that last had the keyboard
    bool fieldWasTold = false;                            // it heard of losing the keyboard
    bool moving = false;                                  // the keeper is moving the keyboard right now

    JUCE_DECLARE_WEAK_REFERENCEABLE (KeyboardFocusKeeper)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardFocusKeeper)
};
