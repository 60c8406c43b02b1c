#pragma once

#include "EditorTestSupport.h"
#include "TemporaryFolder.h"
#include "plugin/VelmorVerbAudioProcessor.h"
#include "presets/PresetPanel.h"
#include "presets/UserPresetStore.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace juce
{
inline void PrintTo (const StringArray& names, std::ostream* os)
{
    *os << "{" << names.joinIntoString (" | ").toStdString() << "}";
}
} // namespace juce

namespace PanelTest
{
/** A real processor, a real preset store on files in a temporary folder, and a 900 x 480 panel
    whose callbacks and failure alerts are recorded. */
struct PanelFixture : testing::Test
{
    PanelFixture();

    juce::File presetFile() const;
    juce::StringArray namesInFile() const; // as another instance reading the file sees them
    juce::StringArray cardTitles() const;
    juce::Component& card (int index) const;
    void chooseCategory (const juce::String& name);
    void saveThroughPanel (const juce::String& typedName); // save card, typing, Return
    void pressInNameEditor (int keyCode);                  // the entry acts on it after the key handler

    TemporaryFolder temporary;
    VelmorVerbAudioProcessor processor;
    UserPresetStore store{processor.parameters, temporary.folder};
    PresetPanel panel{store};

    std::vector<int> loadedFactory;
    juce::StringArray loadedUser, saved;
    int changes = 0;
    std::vector<bool> alerts; // the language of every failure alert shown
};

/** A mouse event on `component` at `position` (pressed and released there). */
juce::MouseEvent mouseAt (juce::Component& component, juce::Point<int> position);

/** Clicks `component` at `position`: enter, move, release. */
void clickAt (juce::Component& component, juce::Point<int> position);

/** Runs the message loop until `done` holds or `timeoutMs` passed; returns `done()`. */
bool dispatchUntil (const std::function<bool()>& done, int timeoutMs = 5000);

/** Handles every message already waiting, and those they post in turn. */
void dispatchPending();

// Rendering and saving pictures, shared with the editor's tests.
using EditorTest::render;
using EditorTest::savePicture;

/** Pixels in `area` whose red, green and blue are all above `level`. */
int brightPixels (const juce::Image& image, juce::Rectangle<int> area, int level = 200);

/** Writes a preset library by hand, as another program (or a person) would. */
void writeLibrary (const juce::File& file, const juce::String& presetsXml);
} // namespace PanelTest
