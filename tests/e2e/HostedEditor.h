#pragma once

#include "SanitizerSlowdown.h"
#include "Vst3Host.h"

#include <functional>

/** The plug-in's editor as a DAW shows it: the host's view of the module's editor inside a
    desktop window with the system's title bar. Call from the message thread. */
class HostedEditor
{
public:
    explicit HostedEditor (juce::AudioPluginInstance& plugin);
    ~HostedEditor();

    juce::AudioProcessorEditor* get() const { return editor.get(); }

    /** Runs the message loop until the plug-in's view has drawn: the window is shown, the view
        has its size and the screen shows more than one colour there. */
    bool waitUntilDrawn (int timeoutMs = 10000);

    /** The editor's area on the screen, in physical pixels. */
    juce::Rectangle<int> screenArea() const;

    /** What the screen shows of the editor. */
    juce::Image grab() const;

private:
    static constexpr juce::uint32 settleMs = 500; // past the plug-in's fitting ticks (5 x 66 ms)

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    const juce::uint32 openedAt;
    std::unique_ptr<juce::DocumentWindow> window;
};

/** Runs the message loop until `done` holds or `timeoutMs` (times the sanitizer slowdown)
    passed; returns `done()`. */
bool dispatchUntil (const std::function<bool()>& done, int timeoutMs = 5000);

/** The per-user window settings file of the plug-in, under the (private) home folder. */
juce::File windowSettingsFile();

/** Pixels that differ between two pictures of the same size in `area`. */
int countChangedPixels (const juce::Image& before, const juce::Image& after, juce::Rectangle<int> area);

/** The editor-local rectangle of a canvas rectangle at the editor's current scale. */
juce::Rectangle<int> canvasToEditor (juce::Rectangle<int> canvasArea, int editorWidth);

/** Pixels in `area` whose red, green and blue each lie within `tolerance` of `colour`'s. */
int countNear (const juce::Image& image, juce::Colour colour, int tolerance, juce::Rectangle<int> area);

/** Saves `image` as a PNG in the test's build folder and returns the file. */
juce::File savePicture (const juce::Image& image, const juce::String& name);
