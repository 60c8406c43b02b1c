/*
 * Builds the update notice: a full-size component that dims what lies under it and draws a centred
 * card with the title, version line, change-log box and three buttons. layoutFor computes every
 * rectangle from the dialog's size alone, and both resized and paint call it, so the drawn card
 * and the placed children stay in step. The notes are kept as given and re-broken into lines only
 * when the box's text width changes. Clicks and Escape call the owner's callbacks, each only when
 * it is set.
 */
#include "VelmorUpdateDialog.h"

#include "editor/InterfaceTypeface.h"
#include "editor/TextWrap.h"

namespace
{
// clang-format off
constexpr juce::uint32 backdropColour   = 0xb0000000;
constexpr juce::uint32 cardColour       = 0xff1b2130;
constexpr juce::uint32 lineColour       = 0xff3a4658;
constexpr juce::uint32 titleColour      = 0xffe6ebf2;
constexpr juce::uint32 captionColour    = 0xff7f8a9c;
constexpr juce::uint32 notesBackground  = 0xff141926;
constexpr juce::uint32 updateColour     = 0xff5aa0ff;
constexpr juce::uint32 quietButtonColour = 0xff2a3244;
constexpr juce::uint32 buttonTextColour = 0xffffffff;
// clang-format on

constexpr float cardCorner = 10.0f;
constexpr int cardMargin = 20;
constexpr int separatorOffset = 66; // below the version line, from the card's top

// English first, the Japanese in full-width parentheses.
juce::String bilingual (const char* english, const char* japanese)
{
    // Each non-ASCII literal goes through fromUTF8, because constructing a juce::String from a
    // plain char pointer expects ASCII.
    return juce::String (english) + juce::String::fromUTF8 ("（") + juce::String::fromUTF8 (japanese) + juce::String::fromUTF8 ("）");
}

// The notes box lays out an unbroken run of characters in time that grows with the square of its
// length (60 000 characters of one "word" take seconds). A run this long wraps in a box of any
// width anyway, so a line break inside it changes the picture hardly at all.
constexpr int longestUnbrokenRun = 200;

// Counts the longest stretch of consecutive non-whitespace characters: "ab cde f" gives 3, and an
// empty string gives 0.
int longestRun (const juce::String& text)
{
    int run = 0, longest = 0;
    for (auto c : text)
        longest = juce::jmax (longest, run = juce::CharacterFunctions::isWhitespace (c) ? 0 : run + 1);
    return longest;
}

// Returns the text unchanged when no run exceeds the limit. Otherwise it inserts a newline before
// the character that would make a run reach 201, so a 450-character run comes out as lines of 200,
// 200 and 50.
juce::String breakLongRuns (const juce::String& text)
{
    if (longestRun (text) <= longestUnbrokenRun)
        return text;

    juce::String result;
    // The 64 extra bytes leave room for a few inserted newlines before the string has to grow.
    result.preallocateBytes (text.getNumBytesAsUTF8() + 64);
    int run = 0;
    for (auto c : text)
    {
        run = juce::CharacterFunctions::isWhitespace (c) ? 0 : run + 1;
        if (run > longestUnbrokenRun)
        {
            result << '\n';
            // The current character starts the new run, hence 1 rather than 0.
            run = 1;
        }
        result << juce::String::charToString (c);
    }
    return result;
}

void styleLabel (juce::Label& label, float height, bool bold, juce::uint32 colour)
{
    label.setFont (juce::Font (height, bold ? juce::Font::bold : juce::Font::plain));
    label.setColour (juce::Label::textColourId, juce::Colour (colour));
    label.setJustificationType (juce::Justification::centredLeft);
}

void styleButton (juce::TextButton& button, juce::uint32 colour)
{
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (colour));
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (buttonTextColour));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (buttonTextColour));
}
} // namespace

juce::String VelmorUpdateDialog::Texts::title() { return bilingual ("A New Version Is Available", "新しい版があります"); }
juce::String VelmorUpdateDialog::Texts::changeLogHeading() { return bilingual ("Change Log", "変更点"); }
juce::String VelmorUpdateDialog::Texts::update() { return bilingual ("Update", "更新する"); }
juce::String VelmorUpdateDialog::Texts::skip() { return bilingual ("Skip This Version", "この版は飛ばす"); }
juce::String VelmorUpdateDialog::Texts::later() { return bilingual ("Later", "あとで"); }

juce::String VelmorUpdateDialog::Texts::emptyChangeLog()
{
    // The empty-log note joins its halves with a full-width slash rather than the parentheses that
    // bilingual uses.
    return juce::String ("No change log was provided.") + juce::String::fromUTF8 ("／変更点の記載はありません");
}

juce::String VelmorUpdateDialog::Texts::skipTooltip()
{
    // Both tooltips are in Japanese only, unlike the button texts.
    return juce::String::fromUTF8 ("この版の知らせを二度と出しません（次の新しい版では また出ます）");
}

juce::String VelmorUpdateDialog::Texts::laterTooltip()
{
    return juce::String::fromUTF8 ("いまは閉じます。次に画面を開いたとき また出ます");
}

VelmorUpdateDialog::VelmorUpdateDialog()
{
    // The Japanese halves need a face that carries both scripts.
    velmor::useInterfaceTypefaceEverywhere();

    title.setText (Texts::title(), juce::dontSendNotification);
    styleLabel (title, 17.0f, true, titleColour);
    styleLabel (versionLine, 13.0f, false, captionColour);
    changeLogHeading.setText (Texts::changeLogHeading(), juce::dontSendNotification);
    styleLabel (changeLogHeading, 12.0f, true, captionColour);

    // Plain text only: whatever the feed sends is shown, never interpreted.
    notesBox.setMultiLine (true, false); // the dialog breaks the lines itself (showNotes)
    notesBox.setReadOnly (true);
    notesBox.setCaretVisible (false);
    notesBox.setScrollbarsShown (true);
    notesBox.setFont (juce::Font (12.5f));
    notesBox.setEscapeAndReturnKeysConsumed (false); // Escape reaches the dialog
    notesBox.setColour (juce::TextEditor::backgroundColourId, juce::Colour (notesBackground));
    notesBox.setColour (juce::TextEditor::outlineColourId, juce::Colour (lineColour));
    notesBox.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (lineColour));
    notesBox.setColour (juce::TextEditor::textColourId, juce::Colour (titleColour));
    notesBox.setColour (juce::ScrollBar::thumbColourId, juce::Colour (captionColour)); // long notes scroll
    notesBox.setTitle (Texts::changeLogHeading());

    updateButton.setButtonText (Texts::update());
    styleButton (updateButton, updateColour);
    skipButton.setButtonText (Texts::skip());
    styleButton (skipButton, quietButtonColour);
    skipButton.setTooltip (Texts::skipTooltip());
    laterButton.setButtonText (Texts::later());
    styleButton (laterButton, quietButtonColour);
    laterButton.setTooltip (Texts::laterTooltip());

    // Each click checks its callback first, so a button whose callback the owner has not set does
    // nothing.
    updateButton.onClick = [this]
    { if (onUpdate) onUpdate(); };
    skipButton.onClick = [this]
    { if (onSkip) onSkip(); };
    laterButton.onClick = [this]
    { if (onLater) onLater(); };

    for (auto* child : std::initializer_list<juce::Component*>{&title, &versionLine, &changeLogHeading, &notesBox,
                                                               &updateButton, &skipButton, &laterButton})
        addAndMakeVisible (child);

    setTitle (Texts::title());
    // Keyboard focus lets keyPressed receive Escape.
    setWantsKeyboardFocus (true);
}

void VelmorUpdateDialog::setContent (const juce::String& productTitle, const juce::String& currentVersion,
                                     const juce::String& newVersion, const juce::String& notes)
{
    // The arrow is not ASCII, so that piece alone is built with fromUTF8.
    versionLine.setText (productTitle + "   v" + currentVersion + juce::String::fromUTF8 (" → v") + newVersion,
                         juce::dontSendNotification);

    const auto shown = notes.trim();
    notesText = shown.isNotEmpty() ? shown : Texts::emptyChangeLog();
    // Forgetting the last wrap width makes showNotes lay out the new notes even when the box's
    // width has not changed.
    notesWrapWidth = -1;
    showNotes();
}

void VelmorUpdateDialog::showNotes()
{
    // The room for text in the box: its border, the indent on either side and the scroll bar
    // that long notes bring go off its width.
    const auto width = notesBox.getWidth() - notesBox.getBorder().getLeftAndRight() - 2 * notesBox.getLeftIndent()
                       - getLookAndFeel().getDefaultScrollbarWidth();
    if (width == notesWrapWidth)
        return;

    notesWrapWidth = width;
    const auto font = notesBox.getFont();
    // Before the box has a usable size (width 0 or less, as when setContent runs before the first
    // resized), only the over-long runs are broken, which keeps layout quick. Once a width exists,
    // TextWrap breaks the lines by width measured in the box's font.
    notesBox.setText (width > 0 ? TextWrap::withLineBreaks (notesText, (float) width, [&font] (const juce::String& piece)
                                                            { return font.getStringWidthFloat (piece); })
                                : breakLongRuns (notesText),
                      false);
    // Brings the notes back to their start after each re-layout.
    notesBox.moveCaretToTop (false);
}

VelmorUpdateDialog::Layout VelmorUpdateDialog::layoutFor (int width, int height)
{
    Layout layout;
    // The card takes 86 % of each side but stays between 280 and 460 wide and between 210 and 300
    // high, so for a dialog smaller than 280 x 210 it reaches past the dialog's edges. For 600 x
    // 400, cw 516 clamps to 460 and ch 344 clamps to 300, giving the card {70, 50, 460, 300}.
    const auto cw = juce::jlimit (280, 460, juce::roundToInt (0.86 * width));
    const auto ch = juce::jlimit (210, 300, juce::roundToInt (0.86 * height));
    layout.card = {width / 2 - cw / 2, height / 2 - ch / 2, cw, ch};

    auto area = juce::Rectangle<int> (layout.card.getX() + cardMargin, layout.card.getY() + cardMargin,
                                      juce::jmax (cw - 2 * cardMargin, 0), juce::jmax (ch - 2 * cardMargin, 0));
    // The separator is placed from the card's top, not from the area. In the 600 x 400 example it
    // sits at 116, between the version line (ending at 112) and the notes heading (starting at
    // 126).
    layout.separator = {area.getX(), layout.card.getY() + separatorOffset, area.getWidth(), 1};

    layout.title = area.removeFromTop (24);
    layout.versionLine = area.removeFromTop (18);
    area.removeFromTop (14);

    // The buttons are taken from the bottom up: the update button spans the full width, and the
    // later and skip buttons share a row above it. In the example the area is {90, 70, 420, 260},
    // the update button runs from 298 to 330 and the row from 260 to 290.
    layout.updateButton = area.removeFromBottom (32);
    area.removeFromBottom (8);
    auto row = area.removeFromBottom (30);
    area.removeFromBottom (12);

    // The later button gets 38 % of the row minus the 8-pixel gap, and the skip button gets the
    // rest. For a 420 row, round(412 * 0.38) = 157, which leaves the skip button 255 wide.
    const auto laterWidth = juce::jmin (row.getWidth(), juce::roundToInt ((row.getWidth() - 8) * 0.38));
    layout.laterButton = row.removeFromLeft (laterWidth);
    row.removeFromLeft (8);
    layout.skipButton = row;

    layout.heading = area.removeFromTop (16);
    area.removeFromTop (4);
    // The notes box takes what is left, from 146 to 248 in the example.
    layout.notes = area;
    return layout;
}

void VelmorUpdateDialog::resized()
{
    const auto layout = layoutFor (getWidth(), getHeight());
    title.setBounds (layout.title);
    versionLine.setBounds (layout.versionLine);
    changeLogHeading.setBounds (layout.heading);
    notesBox.setBounds (layout.notes);
    // showNotes reads the notes box's width, so it must run after the box has its new bounds.
    showNotes();
    updateButton.setBounds (layout.updateButton);
    laterButton.setBounds (layout.laterButton);
    skipButton.setBounds (layout.skipButton);
}

void VelmorUpdateDialog::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backdropColour));

    // Painting recomputes the layout rather than storing it, which keeps the card aligned with the
    // children placed in resized.
    const auto layout = layoutFor (getWidth(), getHeight());
    juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8) 0x99), 18, {}).drawForRectangle (g, layout.card);

    const auto card = layout.card.toFloat();
    g.setColour (juce::Colour (cardColour));
    g.fillRoundedRectangle (card, cardCorner);
    g.setColour (juce::Colour (lineColour));
    g.drawRoundedRectangle (card, cardCorner, 1.0f);
    // The separator reuses the outline colour still set on the context.
    g.fillRect (layout.separator);
}

bool VelmorUpdateDialog::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Only a plain Escape counts. Other keys, and Escape with Shift, Ctrl or Alt, are passed on.
    if (key.getKeyCode() != juce::KeyPress::escapeKey || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;

    if (onLater)
        onLater();
    // Escape is reported as handled even when no onLater callback is set.
    return true;
}
