/*
 * Tests VelmorUpdateDialog: the rectangles layoutFor computes, the children's order and texts, how
 * notes are trimmed, wrapped and scrolled, Escape and button callbacks, and which addresses the
 * Update action may open. Button clicks travel through the message queue, so tests pump it with
 * dispatchNextMessageOnSystemQueue. Several tests render the dialog to images, check chosen pixels
 * and save pictures through EditorTest.
 */
#include "EditorTestSupport.h"
#include "editor/VerbLookAndFeel.h"
#include "update/DownloadPage.h"
#include "update/UpdateChecker.h"
#include "update/VelmorUpdateDialog.h"

#include <gtest/gtest.h>

namespace juce
{
// Declared here so the tests can pump the message queue themselves; with true it returns instead
// of blocking when nothing is pending, which ends the drain loop in EachButtonCallsItsCallback.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
// The dialog over a stand-in for the editor it covers, `scale` pixels per unit.
juce::Image renderOverEditor (juce::Component& dialog, float scale)
{
    // The image is scale times the dialog's size and the transform lets everything paint in unit
    // coordinates; at 2.0 a 765 × 408 dialog gives a 1530 × 816 image.
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) dialog.getWidth() * scale),
                       juce::roundToInt ((float) dialog.getHeight() * scale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    // A dark fill, a rounded panel and a title drawn like the editor, so the dialog's translucent
    // backdrop is seen over something.
    g.fillAll (juce::Colour (0xff0c0f16));
    g.setColour (juce::Colour (0xff161b26));
    g.fillRoundedRectangle (dialog.getLocalBounds().reduced (12).withTrimmedTop (60).toFloat(), 6.0f);
    g.setColour (juce::Colour (0xff9aa6b8));
    g.setFont (22.0f);
    g.drawText ("VELMOR ZOZI", 24, 16, 300, 30, juce::Justification::centredLeft);
    dialog.paintEntireComponent (g, true);
    return image;
}

// Clicks `button` the way a user's click ends: through the message queue.
bool click (juce::Button& button, const int& counter)
{
    // counter is a reference to the variable the callback increments, so the loop sees the change
    // as soon as the click is dispatched.
    const auto before = counter;
    button.triggerClick();
    // Bounded at 5 s so a click that never arrives fails the test instead of hanging it; the
    // result says whether the counter moved.
    const auto end = juce::Time::getMillisecondCounter() + 5000;
    while (counter == before && juce::Time::getMillisecondCounter() < end)
        juce::dispatchNextMessageOnSystemQueue (true);
    return counter != before;
}

bool near (juce::Colour a, juce::Colour b, int tolerance = 6)
{
    // Red, green, blue and alpha may each differ by at most tolerance on the 0–255 scale; e.g.
    // 0x1b against 0x20 differs by 5 and passes at the default 6.
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}
} // namespace

// Cards are centred with the half pixel dropped, e.g. 765 × 408 gives (765 − 460) / 2 = 152.5 →
// 152 and (408 − 300) / 2 = 54. The larger sizes give 460 × 300, the smallest 280 × 210 even past
// the editor's edges, and 400 × 300 gives 344 × 258 between those.
TEST (UpdateDialog, CardSizeFollowsTheEditorWithinItsLimits)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> card;
    };
    // clang-format off
    const Case cases[] = {
        {  400, 300, {  28,  21, 344, 258 } },
        { 1000, 800, { 270, 250, 460, 300 } },
        {  200, 150, { -40, -30, 280, 210 } }, // larger than the editor on every side
        {  765, 408, { 152,  54, 460, 300 } },
        {  901, 481, { 220,  90, 460, 300 } },
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ (VelmorUpdateDialog::layoutFor (c.width, c.height).card, c.card) << c.width << " x " << c.height;
}

TEST (UpdateDialog, PartsAreStackedInsideTheCard)
{
    // Worked from the card: a 20-pixel inset gives x 48 = 28 + 20 and width 304 = 344 − 40; the
    // title at 41 with height 24 puts the version line at 65. The Update button ends at 259, 20
    // above the card's bottom 279 (21 + 258), with Later and Skip 8 above it; Later takes
    // round(296 × 0.38) = 112 of the 304 less an 8 gap, Skip the remaining 184 from 168.
    const auto l = VelmorUpdateDialog::layoutFor (400, 300); // card 28, 21, 344 x 258
    EXPECT_EQ (l.title, juce::Rectangle<int> (48, 41, 304, 24));
    EXPECT_EQ (l.versionLine, juce::Rectangle<int> (48, 65, 304, 18));
    EXPECT_EQ (l.separator, juce::Rectangle<int> (48, 87, 304, 1));
    EXPECT_EQ (l.updateButton, juce::Rectangle<int> (48, 227, 304, 32));
    EXPECT_EQ (l.laterButton, juce::Rectangle<int> (48, 189, 112, 30)); // round (296 x 0.38)
    EXPECT_EQ (l.skipButton, juce::Rectangle<int> (168, 189, 184, 30));
    EXPECT_EQ (l.heading, juce::Rectangle<int> (48, 97, 304, 16));
    EXPECT_EQ (l.notes, juce::Rectangle<int> (48, 117, 304, 60));

    // The live dialog must place its components on exactly these rectangles after setBounds.
    VelmorUpdateDialog dialog;
    dialog.setBounds (0, 0, 400, 300);
    EXPECT_EQ (dialog.getNotesBox().getBounds(), l.notes);
    EXPECT_EQ (dialog.getLaterButton().getBounds(), l.laterButton);
    EXPECT_EQ (dialog.getSkipButton().getBounds(), l.skipButton);
    EXPECT_EQ (dialog.getUpdateButton().getBounds(), l.updateButton);
}

TEST (UpdateDialog, TextsAreEnglishThenJapanese)
{
    VelmorUpdateDialog dialog;
    // Children are fetched by index, so the order they are added in is part of what is checked:
    // title 0, heading 2, then Update, Skip and Later at 4, 5 and 6.
    ASSERT_EQ (dialog.getNumChildComponents(), 7);
    auto* title = dynamic_cast<juce::Label*> (dialog.getChildComponent (0));
    auto* heading = dynamic_cast<juce::Label*> (dialog.getChildComponent (2));
    ASSERT_TRUE (title != nullptr && heading != nullptr);
    EXPECT_EQ (title->getText(), juce::String::fromUTF8 ("A New Version Is Available（新しい版があります）"));
    EXPECT_EQ (heading->getText(), juce::String::fromUTF8 ("Change Log（変更点）"));
    EXPECT_EQ (dialog.getChildComponent (4), &dialog.getUpdateButton());
    EXPECT_EQ (dialog.getChildComponent (5), &dialog.getSkipButton());
    EXPECT_EQ (dialog.getChildComponent (6), &dialog.getLaterButton());
    EXPECT_EQ (dialog.getUpdateButton().getButtonText(), juce::String::fromUTF8 ("Update（更新する）"));
    EXPECT_EQ (dialog.getSkipButton().getButtonText(), juce::String::fromUTF8 ("Skip This Version（この版は飛ばす）"));
    EXPECT_EQ (dialog.getLaterButton().getButtonText(), juce::String::fromUTF8 ("Later（あとで）"));
    EXPECT_EQ (dialog.getSkipButton().getTooltip(), juce::String::fromUTF8 ("この版の知らせを二度と出しません（次の新しい版では また出ます）"));
    EXPECT_EQ (dialog.getLaterButton().getTooltip(), juce::String::fromUTF8 ("いまは閉じます。次に画面を開いたとき また出ます"));
    EXPECT_TRUE (dialog.getNotesBox().isReadOnly());
    EXPECT_TRUE (dialog.getNotesBox().isMultiLine());
}

TEST (UpdateDialog, ContentShowsTheVersionsAndTheTrimmedNotes)
{
    struct Case
    {
        juce::String notes;
        juce::String shown;
    };
    // Notes are trimmed before display; notes that trim to nothing show a fixed bilingual
    // placeholder, and markup or RTF-like text is shown literally.
    const Case cases[] = {
        {juce::String::fromUTF8 ("  \n・Faster\n\n"), juce::String::fromUTF8 ("・Faster")},
        {" \n \r\n\t ", juce::String::fromUTF8 ("No change log was provided.／変更点の記載はありません")},
        {"", juce::String::fromUTF8 ("No change log was provided.／変更点の記載はありません")},
        {"<b>bold</b> & {\\rtf1}", "<b>bold</b> & {\\rtf1}"}, // plain text, shown as sent
    };
    // One dialog is reused across cases, so each setContent must replace the previous notes rather
    // than add to them.
    VelmorUpdateDialog dialog;
    for (const auto& c : cases)
    {
        dialog.setContent ("VELMOR ZOZI", "1.0.0", "1.2.0", c.notes);
        EXPECT_EQ (dialog.getNotesBox().getText(), c.shown);
    }
    // Reflects the last setContent call: the name, three spaces, then both versions with a v
    // prefix and an arrow.
    EXPECT_EQ (dialog.getVersionLine().getText(), juce::String::fromUTF8 ("VELMOR ZOZI   v1.0.0 → v1.2.0"));
}

TEST (UpdateDialog, EscapeWithoutModifiersActsAsLater)
{
    VelmorUpdateDialog dialog;
    int later = 0;

    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))); // no callback: consumed all the same
    dialog.onLater = [&later]
    { ++later; };

    // Escape with Shift, Ctrl or Alt, Return and plain letters all return false, leaving the key
    // to the parent components, and none calls onLater.
    for (auto mods : {juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier})
        EXPECT_FALSE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys (mods), 0)));
    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress ('x')));
    EXPECT_EQ (later, 0);

    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (later, 1);

    // With the notes box focused, Escape still reaches the dialog.
    EXPECT_FALSE (dialog.getNotesBox().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
}

TEST (UpdateDialog, EachButtonCallsItsCallback)
{
    VelmorUpdateDialog dialog;
    dialog.setBounds (0, 0, 400, 300);

    int dummy = 0;
    for (auto* button : {&dialog.getUpdateButton(), &dialog.getSkipButton(), &dialog.getLaterButton()})
    {
        button->triggerClick(); // no callbacks set: nothing happens, nothing breaks
        ++dummy;
    }
    // triggerClick posts the click to the message queue; draining it here makes the callback-free
    // clicks happen before the callbacks are assigned, so they cannot be counted.
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }

    int update = 0, skip = 0, later = 0;
    dialog.onUpdate = [&update]
    { ++update; };
    dialog.onSkip = [&skip]
    { ++skip; };
    dialog.onLater = [&later]
    { ++later; };

    // Each click waits for its own counter, so the three callbacks are proved distinct: a button
    // wired to another callback would leave its counter at zero and fail the ASSERT.
    ASSERT_TRUE (click (dialog.getUpdateButton(), update));
    ASSERT_TRUE (click (dialog.getSkipButton(), skip));
    ASSERT_TRUE (click (dialog.getLaterButton(), later));
    EXPECT_EQ (update + skip + later, 3);
    EXPECT_EQ (dummy, 3);
}

TEST (UpdateDialog, TheUpdateActionOpensOnlySafePages)
{
    VelmorUpdateDialog dialog;
    juce::StringArray launched;
    int clicks = 0;
    // Records each URL it is given, parameters included, and reports success, so no browser is
    // opened.
    const velmor::PageLauncher record = [&launched] (const juce::URL& url)
    {
        launched.add (url.toString (true));
        return true;
    };

    // The first two addresses fail makeDownloadPageAction's check, so every click reaches onUpdate
    // but only the last reaches the launcher.
    for (auto address : {"file:///usr/bin/xterm", "https://orvik.example/\"$(id)\"", "https://orvik.example/get"})
    {
        auto open = velmor::makeDownloadPageAction (address, record);
        // clicks is bumped inside the callback so the click helper sees the click arrive whether
        // or not a page opened.
        dialog.onUpdate = [&clicks, open]
        { ++clicks; open(); };
        ASSERT_TRUE (click (dialog.getUpdateButton(), clicks));
    }
    // Exactly one entry; an unsafe address let through would show up as another element.
    EXPECT_EQ (launched, juce::StringArray ("https://orvik.example/get"));
}

TEST (UpdateDialog, PaintsBackdropCardAndSeparator)
{
    VelmorUpdateDialog dialog;
    // At 765 × 408 the card is 152, 54, 460 × 300, and every sampled point below is taken from
    // layoutFor.
    dialog.setBounds (0, 0, 765, 408);
    dialog.setContent ("VELMOR ZOZI", "1.0.0", "1.0.1", UpdateChecker::defaultTestNotes());
    const auto image = EditorTest::render (dialog);
    const auto l = VelmorUpdateDialog::layoutFor (765, 408);

    // Pixel (2, 2) lies outside the card and shows the translucent backdrop alone.
    EXPECT_TRUE (near (image.getPixelAt (2, 2), juce::Colour (0xb0000000))) << image.getPixelAt (2, 2).toString();
    // 6 in from the card's right edge and 40 down: inside the card and within its 20-pixel inset,
    // where no part is laid out.
    const auto inCard = juce::Point<int> (l.card.getRight() - 6, l.card.getY() + 40);
    EXPECT_TRUE (near (image.getPixelAt (inCard.x, inCard.y), juce::Colour (0xff1b2130))) << image.getPixelAt (inCard.x, inCard.y).toString();
    EXPECT_TRUE (near (image.getPixelAt (l.separator.getCentreX(), l.separator.getY()), juce::Colour (0xff3a4658)));
    // The shadow darkens the backdrop next to the card.
    EXPECT_GT (image.getPixelAt (l.card.getX() - 3, l.card.getCentreY()).getAlpha(), image.getPixelAt (2, 2).getAlpha());
    // A wider tolerance of 24 here, sampled 4 pixels inside the button's left edge at mid-height.
    EXPECT_TRUE (near (image.getPixelAt (l.updateButton.getX() + 4, l.updateButton.getCentreY()), juce::Colour (0xff5aa0ff), 24));
}

TEST (UpdateDialog, Pictures)
{
    // Declared outside the loop so it outlives every dialog; each dialog detaches it before it is
    // destroyed.
    VerbLookAndFeel look; // the editor's look, which the dialog inherits there
    const auto longNotes = juce::String::fromUTF8 ("・残響の尾がより自然に減衰するようになりました\n・Faster graph\n") + juce::String::repeatedString (juce::String::fromUTF8 ("・細かな修正 small fixes\n"), 40);
    struct Case
    {
        const char* name;
        int width, height;
        juce::String notes;
    };
    const Case cases[] = {
        {"update-dialog-765x408-test-notes", 765, 408, UpdateChecker::defaultTestNotes()},
        {"update-dialog-1170x624-test-notes", 1170, 624, UpdateChecker::defaultTestNotes()},
        {"update-dialog-765x408-empty", 765, 408, " \n "},
        {"update-dialog-1170x624-empty", 1170, 624, ""},
        {"update-dialog-765x408-long", 765, 408, longNotes},
    };
    for (const auto& c : cases)
    {
        VelmorUpdateDialog dialog;
        dialog.setLookAndFeel (&look);
        dialog.setBounds (0, 0, c.width, c.height);
        dialog.setContent ("VELMOR ZOZI", "1.0.0", "1.0.1", c.notes);
        EditorTest::savePicture (renderOverEditor (dialog, 1.0f), c.name);
        if (c.width == 765)
            EditorTest::savePicture (renderOverEditor (dialog, 2.0f), juce::String (c.name) + "-2x");
        dialog.setLookAndFeel (nullptr);
    }
}

TEST (UpdateDialog, SixtyThousandCharactersOfNotesScrollInTheBox)
{
    // About what the 64 KiB cut lets through, in the shapes a feed may send it.
    struct Case
    {
        const char* name;
        juce::String notes;
        bool shownAsSent; // else with line breaks where the lines are too long for the box
    };
    // Every case trims to over 60 000 characters: 2200 repeated lines, 12 200 five-character
    // words, one unbroken word of 61 000, or 30 500 two-character lines.
    const Case cases[] = {
        {"lines", juce::String::repeatedString (juce::String::fromUTF8 ("・長い変更点 long change log line\n"), 2200), true},
        {"one paragraph", juce::String::repeatedString ("word ", 12200), false},
        {"one word", juce::String::repeatedString ("x", 61000), false},
        {"short lines", juce::String::repeatedString ("x\n", 30500), true},
    };
    for (const auto& c : cases)
    {
        // Checks the case data itself, so a smaller repetition count cannot make the case shorter
        // than the 60 000 it is meant to exceed.
        ASSERT_GT (c.notes.trim().length(), 60000);
        VelmorUpdateDialog dialog;
        dialog.setBounds (0, 0, 765, 408);

        const auto startMs = juce::Time::getMillisecondCounterHiRes();
        dialog.setContent ("VELMOR ZOZI", "1.0.0", "1.2.0", c.notes);
        EditorTest::render (dialog);
        auto& box = dialog.getNotesBox();
        box.setCaretPosition (box.getTotalNumChars()); // scroll to the end
        const auto image = EditorTest::render (dialog);
        std::cout << c.name << ": content and two renders " << juce::Time::getMillisecondCounterHiRes() - startMs << " ms\n";

        // getNotes keeps the trimmed text exactly; the box may differ only by breaks it inserted
        // into lines too long for it, hence the comparison with newlines removed.
        EXPECT_EQ (dialog.getNotes(), c.notes.trim()) << c.name;
        if (c.shownAsSent)
            EXPECT_EQ (box.getText(), c.notes.trim()) << c.name;
        else
            EXPECT_EQ (box.getText().removeCharacters ("\n"), c.notes.trim().removeCharacters ("\n")) << c.name;
        EXPECT_GT (box.getTextHeight(), box.getHeight() * 20) << c.name; // far taller than the box: it scrolls
        // Even with this much text the box keeps the bounds layoutFor gives for 765 × 408.
        EXPECT_EQ (box.getBounds(), VelmorUpdateDialog::layoutFor (765, 408).notes) << c.name;
        EditorTest::savePicture (image, "update-dialog-765x408-long-scrolled-" + juce::String (c.name).replaceCharacter (' ', '-'));
    }
}

// Japanese notes break between characters by the usual rules, as the tooltips do: never before
// closing punctuation, never inside "60 dB"; nothing but line breaks is added to the text.
TEST (UpdateDialog, JapaneseNotesBreakBetweenCharactersByTheRules)
{
    VerbLookAndFeel look;
    VelmorUpdateDialog dialog;
    dialog.setLookAndFeel (&look);
    dialog.setBounds (0, 0, 765, 408);
    const auto notes = juce::String::fromUTF8 ("・残響が 60 dB 下がるまでの時間の計算を直しました。長い残響でも、グラフの表示が正しくなります（TONE タブ）。"
                                               "低い音のにごりが 100 % の設定でも、中域と同じ長さで見えます。\n"
                                               "・Faster graph drawing on large windows");
    dialog.setContent ("VELMOR ZOZI", "1.0.0", "1.0.1", notes);

    const auto shown = dialog.getNotesBox().getText();
    EXPECT_EQ (shown.removeCharacters ("\n"), notes.removeCharacters ("\n"));
    // fromLines splits at every break, the notes' own or one the box added, so each element is one
    // displayed line.
    const auto lines = juce::StringArray::fromLines (shown);
    EXPECT_GE (lines.size(), 3); // the Japanese paragraph takes two lines at least

    const auto closing = juce::String::fromUTF8 ("。、）」％%・ー");
    const auto font = dialog.getNotesBox().getFont();
    // at walks the original notes in step with the displayed lines: since only breaks were added,
    // advancing by a line's length lands where the next line starts, or on a '\n' the notes
    // carried themselves.
    auto at = notes.getCharPointer();
    for (int i = 0; i < lines.size(); ++i)
    {
        // Where the notes have no line break of their own, the box broke the line.
        const auto startsParagraph = i == 0 || *(at - 1) == '\n';
        if (!startsParagraph)
        {
            EXPECT_FALSE (closing.containsChar (lines[i][0])) << lines[i];
            // A break right after 60 or 100 would split the number from the dB or % that follows
            // it.
            EXPECT_FALSE (lines[i - 1].trimEnd().endsWith ("60") || lines[i - 1].trimEnd().endsWith ("100")) << lines[i - 1];
        }
        // Each line without trailing spaces must fit the box's width in the box's own font.
        EXPECT_LE (font.getStringWidthFloat (lines[i].trimEnd()), (float) dialog.getNotesBox().getWidth()) << lines[i];

        at += lines[i].length();
        // Steps over the notes' own break so at points at the next line's first character; without
        // it the pointer would fall one character behind per original break.
        if (*at == '\n')
            ++at;
    }

    EditorTest::savePicture (renderOverEditor (dialog, 1.0f), "update-dialog-765x408-japanese-notes");
    dialog.setLookAndFeel (nullptr);
}
