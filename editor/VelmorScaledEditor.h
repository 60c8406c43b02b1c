#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** The base of the plug-in's editor window. Every control lives on one `Canvas` of a fixed
    logical size (900 x 480) that is drawn scaled to whatever size the host's window has, keeping
    its aspect. The derived editor creates its controls as children of the editor and calls
    `finishSetup` last in its constructor; from then on it lays out and paints the canvas only.

    The window remembers the last scale the user chose in "Window.xml" in the plug-in's per-user
    folder: read once when the editor opens, written when it closes after a resize by the user
    (never after the editor only fitted itself to the display). Message thread only. */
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

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void setScaleFactor (float newScale) override;
    void timerCallback() override;

    static constexpr int timerIntervalMs = 66;

private:
    // The update check's hooks. The check itself, its dialog and its right-click menu are not
    // built yet: these do nothing for now.
    void startUpdateCheck() {}
    void refreshUpdateDialog() {}
    void showUpdateCheckMenu (const juce::MouseEvent&) {}
    void releaseUpdateCheck() {}
    juce::Component* getUpdateDialog() const { return nullptr; }

    float canvasScale() const;
    void setCanvasTransform();
    void setInternalSize (int width, int height);
    void writeScaleIfUserResized();

    Canvas canvas;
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
