/*
 * Implements the panel fixture and the helpers it shares with the preset tests. The fixture joins
 * a PresetPanel to a real store on a temporary folder and records every callback and alert, so
 * tests can drive the panel and compare what it reported. The free helpers send synthetic mouse
 * events straight to a component, step the framework's message loop until a condition holds or for
 * a bounded count, count bright pixels in a rendered image, and write a library file by hand.
 * Saving through the panel combines these steps: choose the category, click the last card, type a
 * name, then press Return and wait for the naming to end.
 */
#include "PanelTestSupport.h"

#include "editor/InterfaceTypeface.h"

namespace juce
{
// The framework's own message-loop step; the modal dispatch loop is switched off in this build.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace PanelTest
{
PanelFixture::PanelFixture()
{
    // The editor chooses the interface typeface before it shows the panel; the Japanese texts
    // need it.
    velmor::useInterfaceTypefaceEverywhere();
    panel.setSize (900, 480);
    // Each callback appends to a list, so tests can check both the order and the number of calls.
    panel.onLoadFactory = [this] (int index)
    { loadedFactory.push_back (index); };
    panel.onLoadUser = [this] (const juce::String& name)
    { loadedUser.add (name); };
    panel.onSaved = [this] (const juce::String& name)
    { saved.add (name); };
    panel.onChanged = [this]
    { ++changes; };
    // Records only the language flag of each failure alert.
    panel.showFailureAlert = [this] (bool english)
    { alerts.push_back (english); };
}

juce::File PanelFixture::presetFile() const
{
    // Must be the same path the store uses under the temporary folder.
    return temporary.folder.getChildFile ("Orvik/VELMOR ZOZI/UserPresets.xml");
}

juce::StringArray PanelFixture::namesInFile() const
{
    // A separate processor and store read the file afresh, apart from the fixture's store.
    VelmorVerbAudioProcessor reader;
    return UserPresetStore (reader.parameters, temporary.folder).getPresetNames();
}

juce::StringArray PanelFixture::cardTitles() const
{
    juce::StringArray titles;
    for (auto* c : panel.getCards())
        titles.add (c->getTitle());
    return titles;
}

juce::Component& PanelFixture::card (int index) const
{
    auto* c = panel.getCards()[index];
    EXPECT_NE (c, nullptr) << "no card " << index;
    return *c;
}

void PanelFixture::chooseCategory (const juce::String& name)
{
    const auto index = panel.getCategories().indexOf (name);
    ASSERT_GE (index, 0) << name;
    // Calls the button's click handler directly, with no mouse event.
    panel.getCategoryButton (index)->onClick();
}

void PanelFixture::saveThroughPanel (const juce::String& typedName)
{
    chooseCategory ("My Presets");
    // In "My Presets" the last card is the one that starts naming.
    auto& saveCard = card (panel.getCards().size() - 1);
    clickAt (saveCard, saveCard.getLocalBounds().getCentre());
    ASSERT_TRUE (panel.isNaming());
    panel.getNameEditor().setText (typedName);
    pressInNameEditor (juce::KeyPress::returnKey);
}

void PanelFixture::pressInNameEditor (int keyCode)
{
    ASSERT_TRUE (panel.getNameEditor().keyPressed (juce::KeyPress (keyCode)));
    // The entry acts on the key only after its handler returns, so the loop runs until naming
    // ends.
    ASSERT_TRUE (dispatchUntil ([this]
                                { return !panel.isNaming(); }));
}

juce::MouseEvent mouseAt (juce::Component& component, juce::Point<int> position)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(), {},
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, position.toFloat(),
                             now, 1, false);
}

void clickAt (juce::Component& component, juce::Point<int> position)
{
    const auto e = mouseAt (component, position);
    // Sends the events in the order a real pointer would: enter, move, press, release.
    component.mouseEnter (e);
    component.mouseMove (e);
    component.mouseDown (e);
    component.mouseUp (e);
}

bool dispatchUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    // Passing true makes each dispatch return when nothing is waiting, so the loop polls and never
    // blocks.
    while (!done() && juce::Time::getMillisecondCounter() < end)
        juce::dispatchNextMessageOnSystemQueue (true);

    // Checks once more, so the result shows the final state even when the timeout ended the loop.
    return done();
}

void dispatchPending()
{
    // Capped at 10000 steps, so messages that keep posting new ones cannot hang the test.
    for (int i = 0; i < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

int brightPixels (const juce::Image& image, juce::Rectangle<int> area, int level)
{
    // Clipping to the image keeps getPixelAt inside it.
    area = area.getIntersection (image.getBounds());
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            // All three channels must be strictly above the level, which is 200 by default.
            if (p.getRed() > level && p.getGreen() > level && p.getBlue() > level)
                ++count;
        }
    return count;
}

void writeLibrary (const juce::File& file, const juce::String& presetsXml)
{
    file.getParentDirectory().createDirectory();
    // Adds the declaration and the UserPresets root around presetsXml, which is inserted
    // unchanged.
    ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<UserPresets>\n" + presetsXml + "</UserPresets>\n"));
}
} // namespace PanelTest
