#include "EditorTestSupport.h"
#include "editor/InterfaceTypeface.h"
#include "editor/VerbLookAndFeel.h"

#include <algorithm>
#include <set>

TEST (InterfaceTypeface, FirstInstalledCandidateWins)
{
    const juce::StringArray candidates{"Yu Gothic UI", "Meiryo UI"};

    EXPECT_EQ (velmor::chooseInterfaceTypeface (candidates, {"Arial", "Meiryo UI", "Yu Gothic UI"}), "Yu Gothic UI");
    EXPECT_EQ (velmor::chooseInterfaceTypeface (candidates, {"Arial", "Meiryo UI"}), "Meiryo UI");
    EXPECT_EQ (velmor::chooseInterfaceTypeface (candidates, {"Arial"}), "");
    EXPECT_EQ (velmor::chooseInterfaceTypeface (candidates, {"yu gothic ui"}), ""); // family names are exact
}

namespace
{
// The shape of each character of `text` drawn alone in `font`, as a string of ink bits.
std::vector<std::string> glyphShapes (const juce::Font& font, const juce::String& text)
{
    std::vector<std::string> shapes;
    for (auto c : text)
    {
        juce::Image image (juce::Image::ARGB, 40, 40, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            g.setFont (font);
            g.drawSingleLineText (juce::String::charToString (c), 4, 30);
        }

        std::string bits;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                bits += image.getPixelAt (x, y).getAlpha() > 128 ? '#' : '.';
        shapes.push_back (bits);
    }
    return shapes;
}

size_t distinct (const std::vector<std::string>& shapes) { return std::set<std::string> (shapes.begin(), shapes.end()).size(); }

bool hasInk (const std::string& shape) { return shape.find ('#') != std::string::npos; }

// Twelve different characters from the editor's tooltips: kanji, hiragana, katakana and the
// full-width signs, which some Japanese faces leave out.
const juce::String japanese = juce::String::fromUTF8 ("響空間種類部屋のきホ（／＋");
const juce::String missingGlyph = juce::String::charToString ((juce::juce_wchar) 0xE000); // private use: no font draws it
} // namespace

TEST (InterfaceTypeface, EditorTextsDrawRealJapaneseGlyphs)
{
    const VerbLookAndFeel look; // settles the face that every text of the editor uses
    ASSERT_TRUE (velmor::interfaceTypefaceName().isNotEmpty())
        << "none of " << velmor::interfaceTypefaceCandidates().joinIntoString (", ") << " is installed (scripts/setup.sh)";

    const juce::Font plain (24.0f);
    EXPECT_EQ (plain.getTypefacePtr()->getName(), velmor::interfaceTypefaceName());

    const auto shapes = glyphShapes (plain, japanese);
    const auto box = glyphShapes (plain, missingGlyph).front();
    for (size_t i = 0; i < shapes.size(); ++i)
    {
        EXPECT_TRUE (hasInk (shapes[i])) << "character " << i;
        EXPECT_NE (shapes[i], box) << "character " << i << " is drawn as the missing-glyph shape";
    }
    EXPECT_EQ (distinct (shapes), (size_t) japanese.length()); // boxes would all look alike

    // The same check on a Latin-only face finds the boxes, so it can tell the two apart.
    if (juce::Font::findAllTypefaceNames().contains ("DejaVu Sans"))
    {
        EXPECT_LE (distinct (glyphShapes (juce::Font ("DejaVu Sans", 24.0f, juce::Font::plain), japanese)), 2u);
    }
}

TEST (InterfaceTypeface, BoldTextIsDrawnHeavierThanPlainText)
{
    const VerbLookAndFeel look;
    const auto ink = [] (const juce::Font& font)
    {
        size_t count = 0;
        for (auto& shape : glyphShapes (font, "IN OUT -12.0"))
            count += (size_t) std::count (shape.begin(), shape.end(), '#');
        return count;
    };

    // A face without a bold style falls back to its regular one: the meter's numbers would lose
    // their weight.
    EXPECT_GT (ink (juce::Font (24.0f, juce::Font::bold)), ink (juce::Font (24.0f)) * 11 / 10);
}

TEST (InterfaceTypeface, PictureOfATooltipText)
{
    VerbLookAndFeel look;
    juce::Label label ({}, juce::String::fromUTF8 ("響きの種類。Room＝小さな部屋／Hall＝広いホール"));
    label.setLookAndFeel (&look);
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xFF161B26));
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setFont (juce::Font (15.0f));
    label.setBounds (0, 0, 360, 26);

    for (auto scale : {1.0f, 2.0f})
    {
        const auto image = EditorTest::render (label, scale);
        EXPECT_GT (EditorTest::countPixels (image, juce::Colours::white, 30), 100);
        EditorTest::savePicture (image, "japanese-label-x" + juce::String ((int) scale));
    }
    label.setLookAndFeel (nullptr);
}
