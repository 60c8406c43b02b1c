#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The notice that a newer version exists, laid over the whole editor: a dimmed backdrop and a
    centred card with the title, the version line, the change log and three buttons. Every text
    shows in English followed by Japanese. The dialog only shows and reports; its owner decides
    what the buttons do. */
class VelmorUpdateDialog : public juce::Component
{
public:
    VelmorUpdateDialog();

    /** Shows "<product>   v<current> → v<latest>" and the change log (trimmed; a note that none
        was given when nothing is left), scrolled to its start. */
    void setContent (const juce::String& productTitle, const juce::String& currentVersion,
                     const juce::String& newVersion, const juce::String& notes);

    std::function<void()> onUpdate;
    std::function<void()> onSkip;
    std::function<void()> onLater;

    /** Where each part of the dialog goes for a dialog of `width` x `height`. */
    struct Layout
    {
        juce::Rectangle<int> card, title, versionLine, heading, notes, laterButton, skipButton, updateButton;
        juce::Rectangle<int> separator; // one pixel high, below the version line
    };
    static Layout layoutFor (int width, int height);

    /** The dialog's fixed texts, English followed by Japanese. */
    struct Texts
    {
        static juce::String title();
        static juce::String changeLogHeading();
        static juce::String update();
        static juce::String skip();
        static juce::String later();
        static juce::String emptyChangeLog();
        static juce::String skipTooltip();
        static juce::String laterTooltip();
    };

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;

    const juce::Label& getVersionLine() const noexcept { return versionLine; }
    const juce::TextEditor& getNotesBox() const noexcept { return notesBox; }
    juce::TextEditor& getNotesBox() noexcept { return notesBox; }
    juce::TextButton& getUpdateButton() noexcept { return updateButton; }
    juce::TextButton& getSkipButton() noexcept { return skipButton; }
    juce::TextButton& getLaterButton() noexcept { return laterButton; }

    /** The notes as given (trimmed), before the box's line breaks. */
    const juce::String& getNotes() const noexcept { return notesText; }

private:
    /** Shows the notes broken into lines for the box's width, once per width. */
    void showNotes();

    juce::Label title;
    juce::Label versionLine;
    juce::Label changeLogHeading;
    juce::TextEditor notesBox;
    juce::TextButton updateButton;
    juce::TextButton skipButton;
    juce::TextButton laterButton;
    juce::String notesText;
    int notesWrapWidth = -1; // the text width the notes box's lines were broken for

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelmorUpdateDialog)
};
