/*
 * Drives the preset panel through the PanelFixture helpers. On one side are clicks, key presses
 * and rendered pixels; on the other are the fixture's recorders (loadedFactory, loadedUser, saved,
 * changes, alerts) and the preset file. The panel lists the factory categories and then My
 * Presets. Choosing a factory card reports a program index and hides the panel. My Presets holds
 * user cards plus a final save card that opens a naming flow. Deletes through a card's corner are
 * acted on after the click, so those tests pump messages with dispatchUntil.
 */
#include "PanelTestSupport.h"

#include "presets/PresetPanelContent.h"

using namespace PanelTest;

namespace
{
using PanelBehaviour = PanelFixture;

const juce::String myPresets{"My Presets"};
// Measured from the top-right corner, so it suits any card width: a 201-wide card gets (184, 17).
const juce::Point<int> deleteCorner{-17, 17}; // from a card's top-right corner

juce::Point<int> inDeleteCorner (const juce::Component& card)
{
    return {card.getWidth() + deleteCorner.x, deleteCorner.y};
}
} // namespace

TEST_F (PanelBehaviour, CategoriesFollowTheProgramTableThenMyPresets)
{
    panel.show();
    const juce::StringArray expected{"Basic", "Vocal", "Room", "Drums", "Inst", "Hall", "Pad", "Send", "My Presets"};
    // Only the first category, Basic, starts selected, and it holds just the Init card.
    EXPECT_EQ (panel.getCategories(), expected);
    for (int i = 0; i < expected.size(); ++i)
    {
        ASSERT_NE (panel.getCategoryButton (i), nullptr);
        EXPECT_EQ (panel.getCategoryButton (i)->getButtonText(), expected[i]);
        EXPECT_EQ (panel.getCategoryButton (i)->getToggleState(), i == 0) << i;
    }
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (cardTitles(), juce::StringArray{"Init"});
}

TEST_F (PanelBehaviour, EachCategoryShowsItsProgramsInTableOrderAndLoadsThem)
{
    struct Case
    {
        const char* category;
        juce::StringArray names;
        int firstProgram;
        juce::uint32 colour;
    };
    // firstProgram is the program index that the category's first card reports. Cards follow the
    // program table, so Vocal starts at program 1 and Send at program 11.
    const Case cases[] = {
        {"Drums", {"Drum Room", "Snare Plate"}, 5, 0xffc069e0},
        {"Vocal", {"Vocal Plate", "Vocal Hall Ducked", "Ballad Hall"}, 1, 0xffe9608e},
        {"Send", {"Send 100% Wet"}, 11, 0xffa9cf4a},
    };

    panel.show();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.category);
        chooseCategory (c.category);
        EXPECT_EQ (cardTitles(), c.names);

        // The dot's centre is (14 + 6, 20 + 6) = (20, 26), well away from its anti-aliased edge.
        const auto expectedColour = juce::Colour (c.colour);

        // The dot at (14, 20), 12 x 12, carries the category colour.
        for (auto* card : panel.getCards())
            EXPECT_EQ (render (*card).getPixelAt (20, 26), expectedColour) << card->getTitle();

        panel.setVisible (true);
        // Cleared for each case, so only this click's program is compared.
        loadedFactory.clear();
        clickAt (card (0), card (0).getLocalBounds().getCentre());
        EXPECT_EQ (loadedFactory, std::vector<int>{c.firstProgram});
        EXPECT_FALSE (panel.isVisible());
        // Choosing a card hid the panel, so it is shown again for the next case.
        panel.setVisible (true);
    }
}

TEST_F (PanelBehaviour, SavingThroughTheNamingFlowStoresTheTrimmedNameAndKeepsThePanelOpen)
{
    panel.show();
    chooseCategory (myPresets);
    // With no user presets, My Presets holds only the save card.
    EXPECT_EQ (cardTitles(), juce::StringArray{"+ Save Current"});

    auto& saveCard = card (0);
    clickAt (saveCard, saveCard.getLocalBounds().getCentre());
    ASSERT_TRUE (panel.isNaming());
    EXPECT_TRUE (panel.getNameEditor().isVisible());
    EXPECT_EQ (panel.getConfirmButton().getButtonText(), "Save");
    EXPECT_TRUE (panel.getCancelButton().isVisible());
    EXPECT_FALSE (panel.getViewport().isEnabled());
    for (int i = 0; i < panel.getCategories().size(); ++i)
        EXPECT_FALSE (panel.getCategoryButton (i)->isEnabled()) << i;
    EXPECT_EQ (panel.getNameEditor().getTextToShowWhenEmpty(), "Enter preset name");

    // The veil lies over the cards and categories; the entry and its buttons stay on top.
    {
        const auto image = render (panel);
        const auto veiled = juce::Colour (0xff141a24);
        // The three points lie over the cards, the category column and the lower right of the box.
        // Each may differ from the veil colour by at most 9, summed over the channels.
        for (auto p : {juce::Point<int> (300, 120), juce::Point<int> (125, 110), juce::Point<int> (700, 400)})
        {
            const auto pixel = image.getPixelAt (p.x, p.y);
            EXPECT_LE (std::abs (pixel.getRed() - veiled.getRed()) + std::abs (pixel.getGreen() - veiled.getGreen()) + std::abs (pixel.getBlue() - veiled.getBlue()), 9) << p.toString();
        }
        EXPECT_GT (brightPixels (image, {230, 192, 200, 22}), 20);                                   // the prompt
        // (520, 226) lies inside the name editor at (232, 222, 330, 36), clear of its border and
        // to the right of any text.
        EXPECT_EQ (image.getPixelAt (520, 226), juce::Colour (0xff0f141c));                          // the entry
        EXPECT_GT (brightPixels (image, panel.getConfirmButton().getBounds().reduced (8), 150), 10); // "Save"
    }

    // Decay is set just before saving, so the reader below can compare a value set by this test.
    processor.parameters.getParameter ("decay")->setValueNotifyingHost (0.7f);
    // The leading and trailing spaces are trimmed, so the preset is stored as Room A.
    panel.getNameEditor().setText ("  Room A ");
    pressInNameEditor (juce::KeyPress::returnKey);

    EXPECT_FALSE (panel.isNaming());
    EXPECT_FALSE (panel.getNameEditor().isVisible());
    EXPECT_TRUE (panel.getViewport().isEnabled());
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (saved, juce::StringArray{"Room A"});
    EXPECT_EQ (changes, 1);
    EXPECT_TRUE (alerts.empty());
    EXPECT_EQ (namesInFile(), juce::StringArray{"Room A"});
    EXPECT_EQ (cardTitles(), (juce::StringArray{"Room A", "+ Save Current"}));

    // The stored preset holds the live settings: another instance loads the same decay.
    VelmorVerbAudioProcessor other;
    UserPresetStore reader (other.parameters, temporary.folder);
    ASSERT_TRUE (reader.applyPreset ("Room A"));
    // Both sides compare normalised values, so the check needs nothing about the parameter's
    // range.
    EXPECT_FLOAT_EQ (other.parameters.getParameter ("decay")->getValue(), processor.parameters.getParameter ("decay")->getValue());

    // Choosing the new card loads it by name and closes the panel.
    clickAt (card (0), card (0).getLocalBounds().getCentre());
    EXPECT_EQ (loadedUser, juce::StringArray{"Room A"});
    EXPECT_FALSE (panel.isVisible());
}

TEST_F (PanelBehaviour, SavingAnExistingNameReplacesItAndMovesItsCardToTheEnd)
{
    panel.show();
    for (auto name : {"A", "B", "C", "A"})
        saveThroughPanel (name);

    // Saving A again replaces the first A and places it after C, both in the file and among the
    // cards. saved still records all four requests.
    EXPECT_EQ (cardTitles(), (juce::StringArray{"B", "C", "A", "+ Save Current"}));
    EXPECT_EQ (namesInFile(), (juce::StringArray{"B", "C", "A"}));
    EXPECT_EQ (saved, (juce::StringArray{"A", "B", "C", "A"}));
}

TEST_F (PanelBehaviour, BlankNamesAndCancellingSaveNothing)
{
    panel.show();
    // Empty and whitespace-only names, including a tab, end naming with nothing saved.
    for (auto name : {"", "   ", "\t "})
    {
        saveThroughPanel (name);
        EXPECT_FALSE (panel.isNaming());
        EXPECT_TRUE (panel.getViewport().isEnabled());
    }

    // Escape in the entry and the cancel button both leave without saving.
    for (int way = 0; way < 2; ++way)
    {
        // The last card is the save card, so clicking it reopens naming for each way out.
        clickAt (card (panel.getCards().size() - 1), {40, 40});
        ASSERT_TRUE (panel.isNaming());
        panel.getNameEditor().setText ("Never");
        if (way == 0)
            pressInNameEditor (juce::KeyPress::escapeKey);
        else
            panel.getCancelButton().onClick();

        EXPECT_FALSE (panel.isNaming());
        EXPECT_FALSE (panel.getConfirmButton().isVisible());
        EXPECT_TRUE (panel.getCategoryButton (0)->isEnabled());
        EXPECT_TRUE (panel.isVisible());
    }

    // Across all five attempts nothing was stored, no change was reported and no alert was shown.
    EXPECT_TRUE (saved.isEmpty());
    EXPECT_EQ (changes, 0);
    EXPECT_TRUE (alerts.empty());
    EXPECT_TRUE (namesInFile().isEmpty());
}

TEST_F (PanelBehaviour, TheDeleteCornerRemovesThePresetFromTheFileAfterTheClick)
{
    ASSERT_TRUE (store.saveCurrent ("Keep"));
    ASSERT_TRUE (store.saveCurrent ("Drop"));
    panel.show();
    chooseCategory (myPresets);
    ASSERT_EQ (cardTitles(), (juce::StringArray{"Keep", "Drop", "+ Save Current"}));

    // A click on the corner never loads; it is acted on after the card's mouse handler returned,
    // and a second click before then is not a failure.
    auto& drop = card (1);
    // Two clicks are queued before messages are dispatched, and the file still holds both names
    // until then.
    clickAt (drop, inDeleteCorner (drop));
    clickAt (drop, inDeleteCorner (drop));
    EXPECT_TRUE (loadedUser.isEmpty());
    EXPECT_EQ (namesInFile(), (juce::StringArray{"Keep", "Drop"}));

    // Waits for two change notifications, one for each queued click.
    ASSERT_TRUE (dispatchUntil ([this]
                                { return changes == 2; }));
    EXPECT_EQ (namesInFile(), juce::StringArray{"Keep"});
    EXPECT_EQ (cardTitles(), (juce::StringArray{"Keep", "+ Save Current"}));
    EXPECT_TRUE (alerts.empty());
    EXPECT_TRUE (panel.isVisible());

    // Just outside the corner the card loads.
    auto& keep = card (0);
    // 35 from the right is 18 pixels left of the corner point used above, outside the delete area.
    clickAt (keep, {keep.getWidth() - 35, 17});
    EXPECT_EQ (loadedUser, juce::StringArray{"Keep"});
}

TEST_F (PanelBehaviour, FactoryCardsHaveNoDeleteCorner)
{
    panel.show();
    chooseCategory ("Drums");
    auto& drumRoom = card (0);
    // The spot that deletes a user preset loads program 5 here and reports no change.
    clickAt (drumRoom, inDeleteCorner (drumRoom));
    EXPECT_EQ (loadedFactory, std::vector<int>{5});
    EXPECT_EQ (changes, 0);
}

TEST_F (PanelBehaviour, AFolderThatCannotBeMadeShowsTheAlertAndSavesNothing)
{
    // A file where the plug-in's folder should be: the folder cannot be created.
    ASSERT_TRUE (temporary.folder.getChildFile ("Orvik").replaceWithText ("not a folder"));

    // With english off, the alert is recorded as false; the English test below records true.
    panel.english = false;
    panel.show();
    saveThroughPanel ("Room A");

    EXPECT_EQ (alerts, std::vector<bool>{false});
    EXPECT_TRUE (saved.isEmpty());
    // One change is still reported, even though the save failed.
    EXPECT_EQ (changes, 1);
    EXPECT_TRUE (panel.isVisible());
    EXPECT_FALSE (panel.isNaming());
    // Only the save card remains, with its Japanese label.
    EXPECT_EQ (cardTitles(), juce::StringArray{juce::String::fromUTF8 (u8"＋ 現在を保存")});
}

// The preset file turns into something the plug-in cannot read (here a folder). A delete and a
// save fail with the alert and leave every card; once the file can be written again, the next
// save keeps all of them.
TEST_F (PanelBehaviour, AFailedDeleteOrSaveKeepsEveryCardAndTheNextSaveKeepsEveryPreset)
{
    for (auto name : {"One", "Two", "Three"})
        ASSERT_TRUE (store.saveCurrent (name));
    panel.show();
    chooseCategory (myPresets);
    const juce::StringArray allCards{"One", "Two", "Three", "+ Save Current"};
    ASSERT_EQ (cardTitles(), allCards);

    // Replacing the file with a folder of the same name makes writing it fail.
    ASSERT_TRUE (presetFile().deleteFile());
    ASSERT_TRUE (presetFile().createDirectory());

    auto& two = card (1);
    clickAt (two, inDeleteCorner (two));
    ASSERT_TRUE (dispatchUntil ([this]
                                { return changes == 1; }));
    // The delete fails with one alert, and the card list is left untouched.
    EXPECT_EQ (alerts, std::vector<bool>{true});
    EXPECT_EQ (cardTitles(), allCards);

    saveThroughPanel ("Four");
    EXPECT_EQ (alerts, (std::vector<bool>{true, true}));
    EXPECT_TRUE (saved.isEmpty());
    EXPECT_EQ (cardTitles(), allCards);
    // The failed save neither removed nor replaced the folder.
    EXPECT_TRUE (presetFile().isDirectory());

    // With the folder gone no file exists. So One, Two and Three in the next file come from what
    // the panel kept since the file was last read.
    ASSERT_TRUE (presetFile().deleteRecursively());
    saveThroughPanel ("Five");
    // No new alert: the count stays at the two from the failures above.
    EXPECT_EQ (alerts.size(), 2u);
    EXPECT_EQ (saved, juce::StringArray{"Five"});
    EXPECT_EQ (namesInFile(), (juce::StringArray{"One", "Two", "Three", "Five"}));
    EXPECT_EQ (cardTitles(), (juce::StringArray{"One", "Two", "Three", "Five", "+ Save Current"}));
}

TEST_F (PanelBehaviour, JapaneseTextsKeepMyPresetsInEnglish)
{
    panel.english = false;
    panel.show();
    // Among the categories, only My Presets keeps its English label.
    EXPECT_EQ (panel.getCategories().strings.getLast(), myPresets);
    EXPECT_EQ (panel.getCategoryButton (panel.getCategories().size() - 1)->getButtonText(), myPresets);

    chooseCategory (myPresets);
    EXPECT_EQ (cardTitles(), juce::StringArray{juce::String::fromUTF8 (u8"＋ 現在を保存")});

    clickAt (card (0), {40, 40});
    EXPECT_EQ (panel.getConfirmButton().getButtonText(), juce::String::fromUTF8 (u8"保存"));
    EXPECT_EQ (panel.getNameEditor().getTextToShowWhenEmpty(), juce::String::fromUTF8 (u8"プリセット名を入力"));

    // Checks the Japanese title, alert title and alert message that the panel takes from
    // texts(false).
    const auto& texts = PresetPanelContent::texts (false);
    EXPECT_EQ (texts.title, juce::String::fromUTF8 (u8"プリセット"));
    EXPECT_EQ (texts.alertTitle, juce::String::fromUTF8 (u8"プリセットを保存できませんでした"));
    EXPECT_EQ (texts.alertMessage, juce::String::fromUTF8 (u8"ファイルに書き込めませんでした。保存先の空き容量と、フォルダへの書き込み権限を確認してください。"));

    // Showing again in English relabels everything and leaves naming.
    panel.english = true;
    // Calling show with english on relabels the cards and closes the naming entry that was open.
    panel.show();
    EXPECT_FALSE (panel.isNaming());
    EXPECT_EQ (cardTitles(), juce::StringArray{"+ Save Current"});
    clickAt (card (0), {40, 40});
    EXPECT_EQ (panel.getConfirmButton().getButtonText(), "Save");
}

TEST_F (PanelBehaviour, ReleasingOutsideTheBoxHidesThePanelInsideDoesNothing)
{
    struct Case
    {
        juce::Point<int> position;
        bool staysVisible;
    };
    // The box is (30, 30, 840, 420) on a 900 x 480 panel.
    const Case cases[] = {{{10, 10}, false}, {{29, 240}, false}, {{450, 460}, false}, {{889, 100}, false}, {{30, 30}, true}, {{100, 60}, true}, {{869, 449}, true}, {{206, 400}, true}};

    // The box spans x 30 to 869 and y 30 to 449. (29, 240) is one pixel left of it, (869, 449) is
    // its last pixel, and (206, 400) lies on the divider, still inside.
    for (const auto& c : cases)
    {
        panel.show();
        const auto e = mouseAt (panel, c.position);
        // mouseUp is called directly with a made-up event, so no press comes first.
        panel.mouseUp (e);
        EXPECT_EQ (panel.isVisible(), c.staysVisible) << c.position.toString();
    }

    panel.show();
    panel.getCloseButton().onClick();
    EXPECT_FALSE (panel.isVisible());

    panel.show();
    // Escape is consumed (returns true) as well as hiding the panel.
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (panel.isVisible());
}

TEST_F (PanelBehaviour, TheSelectedCategoryIsKeptWhileHidden)
{
    panel.show();
    chooseCategory ("Pad");
    panel.setVisible (false);
    panel.show();
    // Pad is category 6 in table order, and its only card is Dark Ambience.
    EXPECT_EQ (panel.getSelectedCategory(), 6);
    EXPECT_TRUE (panel.getCategoryButton (6)->getToggleState());
    EXPECT_FALSE (panel.getCategoryButton (0)->getToggleState());
    EXPECT_EQ (cardTitles(), juce::StringArray{"Dark Ambience"});
}

TEST_F (PanelBehaviour, CardsAreChosenWithReturnOrSpace)
{
    panel.show();
    chooseCategory ("Inst");
    EXPECT_TRUE (card (1).getWantsKeyboardFocus());
    EXPECT_TRUE (card (1).keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (card (0).keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_FALSE (card (0).keyPressed (juce::KeyPress ('a')));
    // Inst's first two cards report programs 7 and 8. The recorded order follows the key presses,
    // card 1 first. The plain key 'a' is not consumed and loads nothing.
    EXPECT_EQ (loadedFactory, (std::vector<int>{8, 7}));

    // Tab reaches every category button and every card, in reading order.
    auto traverser = panel.createKeyboardFocusTraverser();
    const auto order = traverser->getAllComponents (&panel);
    // Returns order.size() for a component the traverser does not reach, so each less-than check
    // means that component is in the tab order.
    const auto position = [&order] (juce::Component* c)
    { return (int) (std::find (order.begin(), order.end(), c) - order.begin()); };
    for (int i = 0; i < panel.getCategories().size(); ++i)
        EXPECT_LT (position (panel.getCategoryButton (i)), (int) order.size()) << i;
    EXPECT_LT (position (&card (0)), position (&card (1)));
    EXPECT_LT (position (&card (1)), (int) order.size());
}

TEST_F (PanelBehaviour, HoverLightensTheCardAndTheDeleteCornerTurnsRed)
{
    ASSERT_TRUE (store.saveCurrent ("Mine"));
    panel.show();
    chooseCategory (myPresets);
    auto& mine = card (0);
    auto& saveCard = card (1);
    // The corner point lies 9 pixels above the delete point used elsewhere, (width - 17, 17).
    const juce::Point<int> plain{60, 60}, corner{mine.getWidth() - 17, 8}; // corner: on the circle, off the cross

    const auto movesTo = [] (juce::Component& c, juce::Point<int> p)
    {
        c.mouseEnter (mouseAt (c, p));
        c.mouseMove (mouseAt (c, p));
    };

    EXPECT_EQ (render (mine).getPixelAt (plain.x, plain.y), juce::Colour (0xff232a38));
    EXPECT_NE (render (mine).getPixelAt (corner.x, corner.y), juce::Colour (0xffe0565f));

    movesTo (mine, plain);
    // Hovering turns the fill 0xff232a38 into 0xff373d4a, the same pair that
    // PresetPanelContent::hovered maps in the layout tests.
    EXPECT_EQ (render (mine).getPixelAt (plain.x, plain.y), juce::Colour (0xff373d4a));
    // With the mouse on the body, the corner point takes the hover colour, not red.
    EXPECT_EQ (render (mine).getPixelAt (corner.x, corner.y), juce::Colour (0xff373d4a));

    movesTo (mine, corner);
    EXPECT_EQ (render (mine).getPixelAt (corner.x, corner.y), juce::Colour (0xffe0565f));

    // Leaving restores both the fill and the corner.
    mine.mouseExit (mouseAt (mine, {-1, -1}));
    EXPECT_EQ (render (mine).getPixelAt (plain.x, plain.y), juce::Colour (0xff232a38));
    EXPECT_NE (render (mine).getPixelAt (corner.x, corner.y), juce::Colour (0xffe0565f));

    // The save card lightens too, and has no delete corner.
    EXPECT_EQ (render (saveCard).getPixelAt (plain.x, plain.y), juce::Colour (0xff1c2431));
    movesTo (saveCard, corner);
    // The save card's fill 0xff1c2431 becomes 0xff303743, again matching hovered, and the corner
    // point keeps that same colour.
    EXPECT_EQ (render (saveCard).getPixelAt (plain.x, plain.y), juce::Colour (0xff303743));
    EXPECT_EQ (render (saveCard).getPixelAt (corner.x, corner.y), juce::Colour (0xff303743));
}
