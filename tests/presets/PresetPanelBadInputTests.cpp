/*
 * Feeds the preset panel awkward input: names full of XML markup, a very long name, Japanese
 * names, a hand-edited library that holds one name twice, and a preset file rewritten while the
 * panel is open. Most tests save through the PanelFixture panel. They then compare the names in
 * the preset file, the card titles, and the fixture's saved and alerts recorders. presetXml builds
 * library entries that writeLibrary joins into one file. decayOf reads the decay parameter back,
 * so the preset that was loaded can be told by its value.
 */
#include "PanelTestSupport.h"

#include "editor/InterfaceTypeface.h"
#include "presets/PresetPanelLayout.h"

using namespace PanelTest;

namespace
{
using PanelBadInput = PanelFixture;

/** One stored preset as the plug-in writes it, with a single parameter. */
juce::String presetXml (const juce::String& name, float decay)
{
    juce::XmlElement preset ("Preset");
    preset.setAttribute ("name", name);
    auto* params = preset.createNewChildElement ("PARAMS");
    auto* param = params->createNewChildElement ("PARAM");
    param->setAttribute ("id", "decay");
    param->setAttribute ("value", decay);
    // Written without an XML header, so several entries can be joined into one library string for
    // writeLibrary.
    return preset.toString (juce::XmlElement::TextFormat().withoutHeader());
}

float decayOf (VelmorVerbAudioProcessor& processor)
{
    auto* decay = processor.parameters.getParameter ("decay");
    // Converts the normalised value back to the parameter's own range, so it compares directly
    // with the value passed to presetXml.
    return decay->convertFrom0to1 (decay->getValue());
}
} // namespace

TEST_F (PanelBadInput, NamesWithMarkupCharactersSurviveTheFile)
{
    // The names mix quotes, ampersands, angle brackets, a CDATA end and a comment opener. All four
    // must come back from the file unchanged and in save order.
    const juce::StringArray names{"<Hall & \"Plate\">", "a'b", "]]> <!-- x", "&amp;"};
    panel.show();
    for (const auto& name : names)
        saveThroughPanel (name);

    EXPECT_TRUE (alerts.empty());
    EXPECT_EQ (namesInFile(), names);
    auto titles = cardTitles();
    // The last card is the save card, not a preset, so it is dropped before the comparison.
    titles.remove (titles.size() - 1);
    EXPECT_EQ (titles, names);
    EXPECT_EQ (saved, names);
}

TEST_F (PanelBadInput, AVeryLongNameIsElidedInsideItsCard)
{
    // Each repeat ends in a space, so the name has a trailing blank that the store trims; hence
    // the comparison with longName.trim().
    const auto longName = juce::String::repeatedString ("Long Hall Name ", 30); // 450 characters
    ASSERT_TRUE (store.saveCurrent (longName));
    ASSERT_TRUE (store.saveCurrent ("B"));
    panel.show();
    // The last category is My Presets, where user cards are shown.
    panel.showCategory (panel.getCategories().size() - 1);
    ASSERT_EQ (cardTitles()[0], longName.trim());

    const auto image = render (panel);
    savePicture (image, "bad-input-long-name");

    // Between the first and second card, and below the first row, nothing is drawn in white.
    const auto viewport = panel.getViewport().getBounds();
    // cardBounds is relative to the card holder, so the viewport's position moves it into panel
    // coordinates.
    const auto first = PresetPanelLayout::cardBounds (0, viewport.getWidth()) + viewport.getPosition();
    // The 10-pixel strips match the gaps between cards and between rows that the layout tests pin
    // down (cards 201 wide and 211 apart, rows 96 apart).
    EXPECT_EQ (brightPixels (image, {first.getRight(), first.getY(), 10, first.getHeight()}), 0);
    EXPECT_EQ (brightPixels (image, {first.getX(), first.getBottom(), first.getWidth(), 10}), 0);
    // Inside the card, the text keeps 10 pixels from each side.
    EXPECT_EQ (brightPixels (image, {first.getX(), first.getY() + 34, 9, first.getHeight() - 34}), 0);
    // Starting 34 pixels down keeps the colour dot, which ends at y 32, out of both side strips.
    EXPECT_EQ (brightPixels (image, {first.getRight() - 9, first.getY() + 34, 9, first.getHeight() - 34}), 0);
    EXPECT_GT (brightPixels (image, first.reduced (10, 8)), 50); // the elided text is there
}

TEST_F (PanelBadInput, JapaneseNamesAreDrawnWithRealGlyphs)
{
    // Without a face that carries these glyphs the pixel comparison below would prove nothing, so
    // the test is skipped rather than failed.
    if (velmor::interfaceTypefaceName().isEmpty())
        GTEST_SKIP() << "no face with Japanese glyphs installed (scripts/setup.sh installs one)";

    const auto quiet = juce::String::fromUTF8 (u8"静かな部屋");
    const auto bright = juce::String::fromUTF8 (u8"明るい広間");
    panel.show();
    saveThroughPanel (quiet);
    saveThroughPanel (bright);
    EXPECT_EQ (namesInFile(), (juce::StringArray{quiet, bright}));
    ASSERT_EQ (cardTitles()[0], quiet);

    // Missing glyphs would draw as the same empty boxes for both names of five characters.
    const auto first = render (card (0));
    const auto second = render (card (1));
    // Starts below the dot, keeps the 10-pixel side margins, and covers 38 rows of the name line.
    const auto textArea = juce::Rectangle<int> (10, 40, card (0).getWidth() - 20, 38);
    // More than 30 bright pixels confirms that something was drawn before the two renders are
    // compared.
    EXPECT_GT (brightPixels (first, textArea), 30);
    int differing = 0;
    for (int y = textArea.getY(); y < textArea.getBottom(); ++y)
        for (int x = textArea.getX(); x < textArea.getRight(); ++x)
            differing += first.getPixelAt (x, y) != second.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (differing, 50);
}

TEST_F (PanelBadInput, AHandEditedFileWithOneNameTwiceShowsOneCard)
{
    // Twin appears twice with decay 1.0 and 3.0, so loading it shows which copy wins.
    writeLibrary (presetFile(), presetXml ("Twin", 1.0f) + presetXml ("Other", 2.0f) + presetXml ("Twin", 3.0f));
    // A separate processor and store read the same temporary folder, so this panel starts from the
    // hand-edited file rather than from the fixture's state.
    VelmorVerbAudioProcessor reader;
    UserPresetStore handEdited (reader.parameters, temporary.folder);
    PresetPanel twinPanel (handEdited);
    twinPanel.setSize (900, 480);
    juce::StringArray chosen;
    int changed = 0;
    // The callbacks only record what the panel reports, so the test can see its requests without
    // loading anything.
    twinPanel.onLoadUser = [&] (const juce::String& name)
    { chosen.add (name); };
    twinPanel.onChanged = [&]
    { ++changed; };

    twinPanel.show();
    twinPanel.showCategory (twinPanel.getCategories().size() - 1);
    auto cards = twinPanel.getCards();
    // Three cards: one Twin, Other, and the save card that ends My Presets.
    ASSERT_EQ (cards.size(), 3);
    EXPECT_EQ (cards[0]->getTitle(), "Twin");
    EXPECT_EQ (cards[1]->getTitle(), "Other");

    clickAt (*cards[0], cards[0]->getLocalBounds().getCentre());
    EXPECT_EQ (chosen, juce::StringArray{"Twin"});
    ASSERT_TRUE (handEdited.applyPreset ("Twin"));
    EXPECT_FLOAT_EQ (decayOf (reader), 1.0f); // the first of the two

    // Choosing a card hid the panel, so it is shown again before the delete-corner click.
    twinPanel.setVisible (true);
    // 10 pixels in from the right edge and 10 down from the top lands in the delete corner.
    clickAt (*cards[0], {cards[0]->getWidth() - 10, 10});
    ASSERT_TRUE (dispatchUntil ([&]
                                { return changed == 1; }));
    // Deleting by name removes both copies of Twin from the file, leaving Other and the save card.
    EXPECT_EQ (namesInFile(), juce::StringArray{"Other"});
    EXPECT_EQ (twinPanel.getCards().size(), 2);
}

TEST_F (PanelBadInput, AFileReplacedByAnotherProgramIsMergedByTheNextSave)
{
    ASSERT_TRUE (store.saveCurrent ("Mine 1"));
    panel.show();
    chooseCategory ("My Presets");

    // Another instance saves; then something replaces the file wholesale with a library of its own.
    {
        VelmorVerbAudioProcessor other;
        UserPresetStore otherStore (other.parameters, temporary.folder);
        ASSERT_TRUE (otherStore.saveCurrent ("Theirs"));
    }
    // Kept only to prove that writeLibrary really changed the file.
    const auto onDisk = presetFile().loadFileAsString();
    writeLibrary (presetFile(), presetXml ("Mine 1", 1.5f) + presetXml ("Theirs", 2.5f) + presetXml ("Copied In", 4.0f));
    ASSERT_NE (presetFile().loadFileAsString(), onDisk);

    saveThroughPanel ("Mine 2");
    EXPECT_TRUE (alerts.empty());
    // The save starts from the rewritten file. Copied In, which the panel never showed, comes
    // before the new name, and Mine 1 appears only once.
    EXPECT_EQ (namesInFile(), (juce::StringArray{"Mine 1", "Theirs", "Copied In", "Mine 2"}));
    EXPECT_EQ (cardTitles(), (juce::StringArray{"Mine 1", "Theirs", "Copied In", "Mine 2", "+ Save Current"}));
}
