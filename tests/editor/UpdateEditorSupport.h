#pragma once

#include "ScaledEditorSupport.h"
#include "editor/VerbLookAndFeel.h"
#include "update/UpdateRegistry.h"

#include <functional>
#include <map>

/** A scaled editor with the editor's look-and-feel, a knob, and a graph-like panel with an inner
    part that handle right-clicks themselves. Its settings tree comes from `settingsSource`, read
    anew on every call, as the main editor reads the processor's live tree. */
class UpdateTestEditor : public VelmorScaledEditor
{
public:
    UpdateTestEditor (juce::AudioProcessor& processor, const juce::File& settingsFolder, std::function<juce::ValueTree()> settingsSource);
    ~UpdateTestEditor() override;

    juce::ValueTree getSettingsTree() override { return settingsSource(); }
    void layoutCanvas() override;
    void paintCanvas (juce::Graphics& g) override;

    VerbLookAndFeel look;
    juce::Slider knob{juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox};
    juce::Component panel;      // handles its own right-clicks
    juce::Component panelInner; // a child of the panel: inherits that

private:
    const std::function<juce::ValueTree()> settingsSource;
};

/** For the length of a test, editors check for updates through `registry` with the environment
    `variables`, and record the pages they would open instead of starting a browser. Afterwards
    editors are back to the offline services every editor test starts with. */
class ScopedUpdateServices
{
public:
    ScopedUpdateServices (UpdateRegistry& registry, std::map<std::string, juce::String> variables = {});
    ~ScopedUpdateServices();

    juce::StringArray openedPages;
};

/** The offline services of the editor tests: the test mode with the plug-in's own version (so
    nothing is offered and nothing is fetched), and no browser. */
void useOfflineUpdateServices();
