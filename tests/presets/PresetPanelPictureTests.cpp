#include "PanelTestSupport.h"

using namespace PanelTest;

namespace
{
using PanelPictures = PanelFixture;
} // namespace

TEST_F (PanelPictures, RenderedAtOneAndTwo)
{
    for (auto name : {"Big Hall", "Vocal Take 3", "Drum Bus Short", "Long Hall Name Long Hall Name Long Hall Name Long Hall Name Long Hall Name", "静かな部屋", "Pad Wash"})
        ASSERT_TRUE (store.saveCurrent (juce::String::fromUTF8 (name)));

    struct Shot
    {
        const char* name;
        std::function<void()> setUp;
    };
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
        panel.english = true;
        panel.show();
        shot.setUp();

        for (const auto scale : {1.0f, 2.0f})
        {
            const auto image = render (panel, scale);
            ASSERT_EQ (image.getWidth(), juce::roundToInt (900 * scale));
            savePicture (image, juce::String ("preset-panel-") + shot.name + "@" + juce::String ((int) scale));

            // Around the box the backdrop is black at alpha 0x9e; inside the box, its own fill.
            EXPECT_EQ (image.getPixelAt (juce::roundToInt (10 * scale), juce::roundToInt (10 * scale)), juce::Colour (0x9e000000));
            EXPECT_EQ (image.getPixelAt (juce::roundToInt (400 * scale), juce::roundToInt (60 * scale)), juce::Colour (0xff141a24));
        }
    }
}
