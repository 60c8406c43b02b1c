/*
 * Renders the preset panel at scales 1 and 2 in several states, saves each picture, and then
 * checks the pictures themselves. nameInk finds where a card's white name was drawn.
 * expectEveryNameReadable compares that ink with the card's text area and with the name's measured
 * width. expectNothingBetweenTheCards requires the visible viewport area outside every card to be
 * one colour. Each shot changes the shared fixture panel, and the loop shows the panel again in
 * English before each one.
 */
#include "PanelTestSupport.h"

#include <algorithm>
#include <optional>

using namespace PanelTest;

namespace
{
using PanelPictures = PanelFixture;

/** Where the white name of `card` shows in its own picture at `scale`: the bounding box of bright
    pixels below the colour dot, down to the card's bottom edge. Empty when nothing is drawn. */
juce::Rectangle<int> nameInk (juce::Component& card, float scale)
{
    const auto image = render (card, scale);
    // Scanning starts 34 units down, scaled, to skip the colour dot; at scale 2, rows 0 to 67 are
    // skipped.
    const int top = juce::roundToInt (34 * scale), bottom = image.getHeight();
    int left = image.getWidth(), right = -1, first = bottom, last = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // Only pixels that are light in every channel count, so a saturated colour such as the
            // red delete corner is not taken for text.
            if (juce::jmin (c.getRed(), c.getGreen(), c.getBlue()) > 150)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                first = juce::jmin (first, y);
                last = juce::jmax (last, y);
            }
        }
    // right stays -1 when no pixel qualified. The +1s turn the last inked column and row into
    // exclusive edges.
    return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>::leftTopRightBottom (left, first, right + 1, last + 1);
}

/** What a user reads on each card in view: the whole name, or a name cut short with an ellipsis,
    always inside its card's text area and never cut at the top or the bottom. */
void expectEveryNameReadable (PresetPanel& panel, float scale)
{
    const juce::Font nameFont (13.0f, juce::Font::bold);
    for (auto* card : panel.getCards())
    {
        auto* viewport = card->findParentComponentOfClass<juce::Viewport>();
        ASSERT_NE (viewport, nullptr);
        const auto inView = viewport->getLocalArea (card, card->getLocalBounds());
        // getViewWidth leaves out a vertical scrollbar, so a card that is cut by it or scrolled
        // off is skipped.
        if (!viewport->getLocalBounds().withWidth (viewport->getViewWidth()).contains (inView))
            continue; // scrolled out of view

        const auto title = card->getTitle();
        SCOPED_TRACE (title);
        const auto ink = nameInk (*card, scale);
        ASSERT_FALSE (ink.isEmpty()) << "no name drawn";

        // The text area is the card minus 10 units on each side; for a 201-wide card at scale 2
        // that is 20 to 382.
        const float textLeft = 10 * scale, textRight = (float) (card->getWidth() - 10) * scale;
        // One pixel of slack on each edge allows for anti-aliasing beyond the scaled bounds.
        EXPECT_GE ((float) ink.getX(), textLeft - 1);
        EXPECT_LE ((float) ink.getRight(), textRight + 1);
        EXPECT_LT ((float) ink.getBottom(), (float) (card->getHeight() - 4) * scale) << "cut at the bottom";
        EXPECT_GE ((float) ink.getHeight(), 7.0f * scale) << "cut at the top";

        // The name's width in the 13-point bold font decides which rule applies. A name that fits
        // must show ink over at least 85 percent of that width. A wider name must still fill half
        // the text area.
        const float nameWidth = nameFont.getStringWidthFloat (title) * scale;
        if (nameWidth <= textRight - textLeft)
            EXPECT_GE ((float) ink.getWidth(), 0.85f * nameWidth) << "part of the name is missing";
        else
            EXPECT_GE ((float) ink.getWidth(), 0.5f * (textRight - textLeft)) << "a long name left too little";
    }
}

/** Around the cards, the card area is one plain colour: nothing is drawn between or beside them. */
void expectNothingBetweenTheCards (PresetPanel& panel, const juce::Image& image, float scale)
{
    const auto cards = panel.getCards();
    ASSERT_FALSE (cards.isEmpty());
    auto* viewport = cards.getFirst()->findParentComponentOfClass<juce::Viewport>();
    ASSERT_NE (viewport, nullptr);

    const auto toImage = [&panel, scale] (juce::Component& c, juce::Rectangle<int> r)
    { return (panel.getLocalArea (&c, r).toFloat() * scale).getSmallestIntegerContainer(); };
    // The viewport's visible width, mapped through the panel into image pixels.
    // getSmallestIntegerContainer rounds outward whenever the scaled edges are fractional.
    const auto area = toImage (*viewport, viewport->getLocalBounds().withWidth (viewport->getViewWidth()));
    std::vector<juce::Rectangle<int>> cardAreas;
    for (auto* card : cards)
        cardAreas.push_back (toImage (*card, card->getLocalBounds()).expanded (1));

    // The first pixel outside every card sets the reference colour; every later pixel must match
    // it exactly.
    std::optional<juce::Colour> plain;
    int different = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            if (std::any_of (cardAreas.begin(), cardAreas.end(), [x, y] (auto& r) { return r.contains (x, y); }))
                continue;
            const auto c = image.getPixelAt (x, y);
            if (!plain.has_value())
                plain = c;
            different += c != *plain ? 1 : 0;
        }
    // plain stays empty only if the cards cover the whole area, and that also fails.
    EXPECT_TRUE (plain.has_value());
    EXPECT_EQ (different, 0);
}
} // namespace

TEST_F (PanelPictures, RenderedAtOneAndTwo)
{
    // The long name is far wider than a card, and the Japanese one needs the interface face.
    // fromUTF8 reads each literal's bytes as UTF-8.
    for (auto name : {"Big Hall", "Vocal Take 3", "Drum Bus Short", "Long Hall Name Long Hall Name Long Hall Name Long Hall Name Long Hall Name", "静かな部屋", "Pad Wash"})
        ASSERT_TRUE (store.saveCurrent (juce::String::fromUTF8 (name)));

    struct Shot
    {
        const char* name;
        std::function<void()> setUp;
    };
    // hover puts the mouse on card 1's body and in card 4's delete corner, so one picture shows
    // both looks. japanese shows the panel again in Japanese, then opens naming.
    const Shot shots[] = {
        {"factory-vocal", [this]
         { chooseCategory ("Vocal"); }},
        {"my-presets", [this]
         { chooseCategory ("My Presets"); }},
        {"naming", [this]
         {
             chooseCategory ("My Presets");
             panel.beginNaming();
             panel.getNameEditor().setText ("Room A");
         }},
        {"hover", [this]
         {
             chooseCategory ("My Presets");
             auto& hovered = card (1);
             hovered.mouseEnter (mouseAt (hovered, {40, 40}));
             auto& deleting = card (4);
             deleting.mouseEnter (mouseAt (deleting, {deleting.getWidth() - 10, 10}));
             deleting.mouseMove (mouseAt (deleting, {deleting.getWidth() - 10, 10}));
         }},
        {"japanese", [this]
         {
             panel.english = false;
             panel.show();
             chooseCategory ("My Presets");
             panel.beginNaming();
         }},
    };

    for (const auto& shot : shots)
    {
        SCOPED_TRACE (shot.name);
        // Reset before each shot, because the japanese shot leaves english false.
        panel.english = true;
        panel.show();
        shot.setUp();

        for (const auto scale : {1.0f, 2.0f})
        {
            const auto image = render (panel, scale);
            // The panel is 900 wide, so the image width confirms that the scale was applied.
            ASSERT_EQ (image.getWidth(), juce::roundToInt (900 * scale));
            savePicture (image, juce::String ("preset-panel-") + shot.name + "@" + juce::String ((int) scale));

            expectEveryNameReadable (panel, scale);
            if (juce::String (shot.name) != "naming" && juce::String (shot.name) != "japanese")
                expectNothingBetweenTheCards (panel, image, scale); // naming veils the cards
        }
    }
}
