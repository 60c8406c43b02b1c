#pragma once

#include "UserPresetStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The preset browser the editor lays over its whole window: categories on the left, a card per
    preset on the right, and a card that stores the live settings under a new name. Its texts are
    English or Japanese (`english`); the Japanese ones need the editor's interface typeface, which
    the editor chooses for every component before it shows the panel. Hidden until `show()`.

    The keyboard works inside it: it takes the focus when shown, Tab and Shift+Tab move a visible
    ring through its controls (categories, cards, the close button; the name entry with its two
    buttons while naming) without ever leaving it, and Escape closes it, or leaves naming.
    Message thread only. */
class PresetPanel : public juce::Component, private juce::FocusChangeListener
{
public:
    std::function<void()> onChanged;                      // after a save attempt or a delete
    std::function<void (int)> onLoadFactory;              // a factory card was chosen
    std::function<void (const juce::String&)> onLoadUser; // a user card was chosen
    std::function<void (const juce::String&)> onSaved;    // a save succeeded (trimmed name)

    /** Tells the user that the preset file could not be written; by default the framework's
        alert (`showSaveFailedAlert`). */
    std::function<void (bool english)> showFailureAlert;

    explicit PresetPanel (UserPresetStore& store);
    ~PresetPanel() override;

    bool english = true;

    /** Leaves naming, rebuilds the categories and brings the panel up in front of everything. */
    void show();

    /** Fills the card area with the cards of category `index`. */
    void showCategory (int index);

    void beginNaming();
    void confirmNaming();
    void cancelNaming();

    int getSelectedCategory() const noexcept { return selectedCategory; }
    const juce::StringArray& getCategories() const noexcept { return categories; }
    bool isNaming() const noexcept { return naming; }

    /** The cards on show, in order (the save card last under "My Presets"). */
    juce::Array<juce::Component*> getCards() const;

    juce::TextButton* getCategoryButton (int index) const { return categoryButtons[index]; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }
    juce::TextEditor& getNameEditor() noexcept { return nameEditor; }
    juce::TextButton& getConfirmButton() noexcept { return confirmButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    /** The veil and prompt of naming, laid over the cards and categories. */
    class NamingVeil : public juce::Component
    {
    public:
        std::function<void (juce::Graphics&)> onPaint;
        void paint (juce::Graphics& g) override
        {
            if (onPaint)
                onPaint (g);
        }
    };

    void paintNamingVeil (juce::Graphics& g);
    void globalFocusChanged (juce::Component* focusedComponent) override;
    juce::Button* focusedOwnButton() const;
    void setUpKeyboardAccess();
    void rebuildCategories();
    void setControlsEnabled (bool enabled);
    void leaveNaming();
    void postDelete (const juce::String& name);
    void layoutCards();
    void alertFailure();

    UserPresetStore& store;
    juce::StringArray categories;
    int selectedCategory = 0;
    juce::OwnedArray<juce::TextButton> categoryButtons;
    juce::Viewport viewport;
    juce::Component cardHolder;
    juce::OwnedArray<juce::Component> cards;
    juce::TextButton closeButton{"X"};
    NamingVeil namingVeil; // over the cards and categories, under the name entry
    juce::TextEditor nameEditor;
    juce::TextButton confirmButton{"OK"};
    juce::TextButton cancelButton{"X"};
    bool naming = false;
    juce::Component::SafePointer<juce::Button> ringedButton; // the button drawn with the focus ring

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetPanel)
};

/** The framework's asynchronous warning alert saying that the presets could not be saved. */
void showSaveFailedAlert (bool english);
