// Line breaking of the editor's Japanese and English texts, and the tooltips it lays out.
#include "EditorTestSupport.h"
#include "editor/EditorTexts.h"
#include "editor/TextWrap.h"
#include "editor/VerbLookAndFeel.h"
#include "plugin/ParameterLayout.h"
#include "update/VelmorUpdateDialog.h"

namespace
{
juce::String u8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

/** A grid font: narrow characters one unit wide, every other character two. */
float gridWidth (const juce::String& text)
{
    float width = 0.0f;
    for (auto c : text)
        width += c < 0x80 ? 1.0f : 2.0f;
    return width;
}

juce::StringArray gridWrap (const juce::String& text, float width)
{
    return TextWrap::wrap (text, width, gridWidth);
}

/** Every text of the editor that shows Japanese in a tooltip or in the update dialog. */
juce::StringArray japaneseTexts()
{
    juce::StringArray texts;
    for (const auto& spec : parameterTable)
        texts.add (tooltipOf (spec.param));
    texts.addArray ({EditorTexts::aTooltip(), EditorTexts::bTooltip(),
                     EditorTexts::copyTooltip(), EditorTexts::brandTooltip(), VelmorUpdateDialog::Texts::skipTooltip(),
                     VelmorUpdateDialog::Texts::laterTooltip(), VelmorUpdateDialog::Texts::emptyChangeLog()});
    return texts;
}
} // namespace

namespace juce
{
inline void PrintTo (const StringArray& lines, std::ostream* os)
{
    *os << "{" << lines.joinIntoString (" | ").toStdString() << "}";
}
} // namespace juce

TEST (TextWrap, BreaksWhereJapaneseTypesettingAllows)
{
    struct Case
    {
        const char* text;
        float width;
        std::vector<const char*> lines;
    };
    const Case cases[] = {
        // Between Japanese characters; the full stop goes with the character before it.
        {"あいうえお。かき", 10, {"あいうえ", "お。かき"}},
        // A number stays with its unit, across the space too.
        {"値は 100 %です", 8, {"値は ", "100 %で", "す"}},
        {"響きが 60 dB 小さく", 7, {"響きが ", "60 dB ", "小さく"}},
        {"0 %＝中域", 4, {"0 %", "＝中", "域"}},
        {"長さ100％まで", 8, {"長さ", "100％ま", "で"}},
        // No line ends with an opening bracket or starts with a closing one.
        {"（TONE タブ）で", 6, {"（TONE ", "タブ）", "で"}},
        {"見えます・原音", 8, {"見えま", "す・原音"}},
        {"ボーカル", 2, {"ボー", "カ", "ル"}},
        // English words stay whole and break at spaces.
        {"Faster graph drawing", 12, {"Faster graph ", "drawing"}},
        {"v1.0.0 to v1.2.0", 7, {"v1.0.0 ", "to ", "v1.2.0"}},
        // A word wider than a line is cut between its letters, keeping a full stop off the start.
        {"ABCDEFGH。", 4, {"ABCD", "EFG", "H。"}},
        // The text's own line breaks end their lines.
        {"あ\nい\r\nう", 10, {"あ", "い", "う"}},
        {"", 10, {""}},
    };

    for (const auto& c : cases)
    {
        juce::StringArray expected;
        for (auto* line : c.lines)
            expected.add (u8 (line));
        EXPECT_EQ (gridWrap (u8 (c.text), c.width), expected) << c.text << " at " << c.width;
    }
}

// Every Japanese text of the editor, at every width from a few characters to a whole line: the
// lines give back the text exactly, keep to the rules and fit wherever a break was allowed.
TEST (TextWrap, TheEditorsTextsKeepTheRulesAtEveryWidth)
{
    const juce::String closing = u8 ("。、）」％%・ー");
    const juce::String opening = u8 ("（「");
    const juce::StringArray together{"60 dB", "0 %", "100 %"};

    for (const auto& text : japaneseTexts())
        for (float width = 6.0f; width <= 80.0f; width += 1.0f)
        {
            const auto lines = gridWrap (text, width);
            SCOPED_TRACE (text + " at " + juce::String (width));
            EXPECT_EQ (lines.joinIntoString (""), text);

            int offset = 0;
            for (int i = 0; i < lines.size(); ++i)
            {
                const auto& line = lines[i];
                if (i > 0)
                {
                    EXPECT_FALSE (closing.containsChar (line[0])) << line;
                }
                if (i + 1 < lines.size())
                {
                    EXPECT_FALSE (opening.containsChar (line.trimEnd().getLastCharacter())) << line;
                }

                // A line break never falls inside a number with its unit.
                const auto breakAt = offset + line.length();
                for (const auto& unit : together)
                    for (int at = text.indexOf (unit); at >= 0; at = text.indexOf (at + 1, unit))
                        EXPECT_FALSE (i + 1 < lines.size() && breakAt > at && breakAt < at + unit.length()) << unit;

                // No piece of these texts that must stay whole is wider than ten units.
                if (width >= 10.0f)
                {
                    EXPECT_LE (gridWidth (line.trimEnd()), width) << line;
                }
                offset = breakAt;
            }
        }
}

TEST (TextWrap, SixtyThousandCharactersWrapInLinearTime)
{
    // The work is what the wrapping measures: characters handed to `measure`, counted rather
    // than timed. Linear wrapping measures as much per character of a long text as of a short one.
    const auto measuredPerCharacter = [] (int repeats, juce::StringArray& lines)
    {
        const auto text = juce::String::repeatedString (u8 ("響きの長さ。"), repeats);
        juce::int64 measured = 0;
        lines = TextWrap::wrap (text, 40.0f, [&measured] (const juce::String& piece)
                                {
                                    measured += piece.length();
                                    return gridWidth (piece); });
        EXPECT_EQ (lines.joinIntoString (""), text);
        return (double) measured / (double) text.length();
    };

    juce::StringArray shortLines, lines;
    const auto shortWork = measuredPerCharacter (1000, shortLines);
    const auto work = measuredPerCharacter (10000, lines);
    EXPECT_LT (work, shortWork * 1.05) << shortWork;
    EXPECT_LT (work, 4.0); // each character measured a few times at most
    EXPECT_GE (lines.size(), 60000 * 2 / 40);
    EXPECT_LE (lines.size(), 60000 * 2 / 40 * 21 / 20);
}

// The tooltips as the editor draws them: the lines of LOW DAMP, HIGH DAMP, MIX and DECAY break
// between Japanese characters, never inside "0 %", "100 %" or "60 dB".
TEST (TooltipLayout, JapaneseTooltipsBreakBetweenCharactersAndKeepUnits)
{
    VerbLookAndFeel look;
    const juce::String closing = u8 ("。、）」％%・ー");

    juce::Image sheet (juce::Image::ARGB, 440, 8 * 90, true, juce::SoftwareImageType());
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xFF0C0F16));

    int y = 4;
    for (size_t i = 0; i < numKnobs; ++i)
    {
        const auto text = tooltipOf (knobParam (i));
        const auto lines = VerbLookAndFeel::tooltipLines (text);
        SCOPED_TRACE (text);
        EXPECT_EQ (lines.joinIntoString (""), text);
        for (int l = 1; l < lines.size(); ++l)
            EXPECT_FALSE (closing.containsChar (lines[l][0])) << lines[l];
        for (int l = 1; l < lines.size(); ++l)
            EXPECT_FALSE (juce::CharacterFunctions::isDigit (lines[l - 1].trimEnd().getLastCharacter())
                          && (lines[l].startsWith ("%") || lines[l].startsWith ("dB")))
                << lines[l - 1] << " | " << lines[l];

        const auto bounds = look.getTooltipBounds (text, {0, 0}, {0, 0, 900, 480});
        EXPECT_LE (bounds.getWidth(), (int) VerbLookAndFeel::maximumTooltipWidth + 14);
        EXPECT_GE (bounds.getHeight(), lines.size() * 13);
        {
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (4, y);
            look.drawTooltip (g, text, bounds.getWidth(), bounds.getHeight());
        }
        y += bounds.getHeight() + 6;
    }
    EditorTest::savePicture (sheet.getClippedImage ({0, 0, 440, y}), "tooltips-japanese");
}
