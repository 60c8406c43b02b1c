#pragma once

#include "DispatchUntil.h"
#include "TemporaryFolder.h"
#include "editor/VelmorScaledEditor.h"
#include "plugin/VelmorVerbAudioProcessor.h"

/** Where an editor given `settingsFolder` keeps its window settings. */
inline juce::File windowSettingsFile (const juce::File& settingsFolder)
{
    return settingsFolder.getChildFile ("Orvik/VELMOR ZOZI/Window.xml");
}

/** A small editor on the scaled base: three controls added in a known order (one of them
    hidden), a canvas picture with a marker block, and an optional overlay. */
class TestScaledEditor : public VelmorScaledEditor
{
public:
    /** Where the marker block sits on the canvas, in canvas coordinates. */
    static juce::Rectangle<int> markerArea() { return {800, 400, 80, 60}; }
    static constexpr juce::uint32 markerColour = 0xFF4A90E2;
    static constexpr juce::uint32 backgroundColour = 0xFF0C0F16;

    TestScaledEditor (juce::AudioProcessor& processor, const juce::File& settingsFolder, double defaultScale = 0.85);

    void layoutCanvas() override;
    void paintCanvas (juce::Graphics& g) override;
    juce::Component* getOverlayComponent() override { return overlay; }
    void timerTick() override { ++ticks; }

    juce::TextButton button{"A"};
    juce::Slider knob{juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox};
    juce::Label caption{{}, "DECAY"};
    juce::Component* overlay = nullptr;
    int layouts = 0;
    int ticks = 0;
};

/** Saves `image` as a PNG under the test output folder and returns the file. */
juce::File savePng (const juce::Image& image, const juce::String& name);
