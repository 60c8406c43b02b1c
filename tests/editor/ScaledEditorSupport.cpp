/*
 * Implements the test editor's constructor, canvas layout and painting, and a helper that writes
 * an image as a PNG. The constructor adds three controls, the caption hidden, before
 * `finishSetup`, so tests can check their order and that setup shows them. `layoutCanvas` counts
 * its calls, and painting draws the marker block that rendering tests sample.
 */
#include "BuildPaths.h"
#include "ScaledEditorSupport.h"

TestScaledEditor::TestScaledEditor (juce::AudioProcessor& processor, const juce::File& settingsFolder, double defaultScale)
    : VelmorScaledEditor (processor, settingsFolder)
{
    addAndMakeVisible (button);
    addAndMakeVisible (knob);
    addChildComponent (caption); // hidden until setup: finishSetup shows every control
    finishSetup (defaultScale);
}

void TestScaledEditor::layoutCanvas()
{
    // Counted so tests can see how often the base lays out the canvas; construction alone gives
    // one.
    ++layouts;
    button.setBounds (20, 20, 120, 40);
    knob.setBounds (360, 160, 180, 180);
    caption.setBounds (360, 340, 180, 24);
}

void TestScaledEditor::paintCanvas (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
    g.setColour (juce::Colour (0xFF161B26));
    g.fillRoundedRectangle (juce::Rectangle<float> (10.0f, 80.0f, 880.0f, 390.0f), 6.0f);
    g.setColour (juce::Colour (markerColour));
    g.fillRect (markerArea());
    g.setColour (juce::Colour (0xFF9AA6B8));
    g.drawText ("VELMOR ZOZI", 160, 20, 300, 40, juce::Justification::centredLeft);
}

juce::File savePng (const juce::Image& image, const juce::String& name)
{
    const auto file = juce::File (BuildPaths::testOutputDir).getChildFile ("pictures").getChildFile (name);
    file.getParentDirectory().createDirectory();
    // Deleted first because JUCE's `FileOutputStream` appends to an existing file, which would
    // leave an earlier picture's bytes ahead of the new PNG.
    file.deleteFile();

    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return file;
}
