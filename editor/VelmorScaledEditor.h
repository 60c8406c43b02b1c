#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "KeyboardFocusKeeper.h"
#include "VBlankRepaintFallback.h"
#include "update/DownloadPage.h"
#include "update/UpdateChecker.h"
#include "update/VelmorUpdateDialog.h"

#include <functional>
#include <memory>

/** The base of the plug-in's editor window. Every control lives on one `Canvas` of a fixed
    logical size (900 x 480) that is drawn scaled to whatever size the host's window has, keeping
    its aspect. The derived editor creates its controls as children of the editor and calls
    `finishSetup` last in its constructor; from then on it lays out and paints the canvas only.

    The window remembers the last scale the user chose in "Window.xml" in the plug-in's per-user
    folder: read once when the editor opens, written when it closes after a resize by the user
    (never after the editor only fitted itself to the display).

    The editor also carries the update check: it starts the background check when it opens
    (unless the settings tree's "updateCheckOff" is set), lays the update dialog over the whole
    window when a newer version is found that the user did not skip ("updateDismissed"), and
    offers a right-click menu that switches the check on or off.

    The keyboard stays where a click or a key put it: a text field the editor opens keeps it
    until it is committed or cancelled, whatever order the window's focus events arrive in
    (`KeyboardFocusKeeper`). Message thread only. */
class VelmorScaledEditor : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    /** Holds every control of the editor in base coordinates. */
    class Canvas : public juce::Component
    {
    public:
        std::function<void (juce::Graphics&)> onPaint;

        void paint (juce::Graphics& g) override;
    };

    /** An editor whose window settings live in the user's application-data folder. */
    explicit VelmorScaledEditor (juce::AudioProcessor& processor);

    /** An editor whose window settings live under `settingsBaseFolder` instead (an empty File
        stands for an unknown folder: nothing is read or written). */
    VelmorScaledEditor (juce::AudioProcessor& processor, const juce::File& settingsBaseFolder);

    ~VelmorScaledEditor() override;

    /** The tree that carries the editor's settings in the plug-in state; none by default. */
    virtual juce::ValueTree getSettingsTree();

    /** Places the controls in canvas coordinates. */
    virtual void layoutCanvas() = 0;

    /** Paints the canvas background, in canvas coordinates. */
    virtual void paintCanvas (juce::Graphics& g) = 0;

    /** A component laid over the whole editor, unscaled (for example a browser panel), or null. */
    virtual juce::Component* getOverlayComponent();

    /** The derived editor's work on every tick of the 66 ms timer. */
    virtual void timerTick();

    /** What the update check reaches outside the plug-in. Empty members stand for the real
        thing: the module's update registry with the process environment, and the web browser. */
    struct UpdateCheckServices
    {
        std::function<std::unique_ptr<UpdateChecker>()> makeChecker;
        velmor::PageLauncher openPage;
    };

    /** Replaces the services for editors created from now on (tests, which must never reach the
        maker's server or start a browser); default-constructed services restore the real ones. */
    static void setUpdateCheckServices (UpdateCheckServices services);

    /** Settings on the settings tree, written without undo so they travel with the plug-in state. */
    static const juce::Identifier updateCheckOffProperty;  // bool: the check is switched off
    static const juce::Identifier updateDismissedProperty; // text: the version the user skipped

    /** True when `settings` switch the update check off: any stored number but zero. */
    static bool isUpdateCheckOff (const juce::ValueTree& settings);

    /** A component property: true on a child that handles right-clicks itself, so the editor
        shows no menu for clicks on it or anything inside it. */
    static const juce::Identifier handlesRightClickProperty;

    /** Whether the dialog should offer `result`, given the skipped version and whether the user
        closed the dialog for this editor's lifetime. */
    static bool shouldOfferUpdate (const UpdateInfo& result, const juce::String& dismissedVersion, bool closedForNow);

    /** The right-click menu: its one item switches the update check, ticked while it is on. */
    static juce::PopupMenu makeUpdateCheckMenu (bool checkIsOn);
    static juce::String updateCheckMenuText();
    static constexpr int updateCheckMenuItem = 1;

    /** Shows, keeps or removes the update dialog for the checker's current result; runs on
        every tick. */
    void refreshUpdateDialog();

    VelmorUpdateDialog* getUpdateDialog() const noexcept { return updateDialog.get(); }
    const UpdateChecker& getUpdateChecker() const noexcept { return *updateChecker; }

    /** Moves every child into the canvas, sets up the size limits, reads the stored scale and
        gives the window its first size; then starts the timer. Call once, last in the derived
        constructor, after every child was added. */
    void finishSetup (double defaultScale);

    /** Sets the canvas transform for the current size and repaints. */
    void applyScale();

    /** Shrinks the window to fit the work area of the display it is on, if it does not. */
    void fitToDisplay();

    Canvas& getCanvas() noexcept { return canvas; }
    const juce::ComponentBoundsConstrainer& getSizeLimits() const noexcept { return constrainer; }
    juce::File getWindowSettingsFile() const { return windowSettingsFile; }
    bool hasScaleFromFile() const noexcept { return scaleFromFile; }
    bool wasResizedByUser() const noexcept { return userResized; }

    /** True while a text field inside the editor (a value box, the preset name entry) has the
        keyboard: its keys are its own, Ctrl+Z and Ctrl+Y included. */
    bool isTextFieldEditing() const { return focusKeeper.isTextFieldEditing(); }

    /** Gives a key that reached the editor to the open field that should have had it, if one
        waits for the keyboard; false otherwise. */
    bool passKeyToWaitingField (const juce::KeyPress& key) { return focusKeeper.passKeyToWaitingField (key); }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;
    void focusOfChildComponentChanged (FocusChangeType cause) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void setScaleFactor (float newScale) override;
    void timerCallback() override;

    static constexpr int timerIntervalMs = 66;

private:
    static std::unique_ptr<UpdateChecker> makeUpdateChecker();
    static velmor::PageLauncher updatePageLauncher();
    void startUpdateCheck();
    void showUpdateDialog (const UpdateInfo& result);
    void showUpdateCheckMenu (const juce::MouseEvent& e);
    void releaseUpdateCheck();
    juce::ValueTree liveSettingsTree (const juce::ValueTree& captured);

    float canvasScale() const;
    void setCanvasTransform();
    void setInternalSize (int width, int height);
    void writeScaleIfUserResized();

    // First in, last out: children leaving move the keyboard. The canvas is what the overlay covers.
    KeyboardFocusKeeper focusKeeper{*this, canvas, [this]
                                    { return getOverlayComponent(); }};
    Canvas canvas;
#if JUCE_WINDOWS
    // The framework's Windows windows wait for the display's vertical blank to repaint, which Wine
    // never announces.
    VBlankRepaintFallback repaintFallback{*this};
#endif
    std::unique_ptr<UpdateChecker> updateChecker;
    std::unique_ptr<VelmorUpdateDialog> updateDialog;
    bool dialogClosed = false; // "Later" keeps the dialog away for the rest of this editor's life
    const velmor::PageLauncher openPage;
    juce::Time lastOwnRightClick; // the editor hears clicks on itself twice: as itself and as its own listener
    const int baseWidth = 900;
    const int baseHeight = 480;
    bool scaleFromFile = false;
    bool internalResize = false;
    bool userResized = false;
    int lastAutoWidth = 0;
    juce::ComponentBoundsConstrainer constrainer;
    int fitTicks = 0;
    bool setupDone = false;
    const juce::File windowSettingsFile;

    static constexpr int fitTickCount = 5;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelmorScaledEditor)
};
