// The update dialog in the plug-in's editor through the built bundle: the update check's test
// mode, switched on for this process, offers a version without any network access.
#include "BuildPaths.h"
#include "HostedEditor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace
{
const juce::File bundle{BuildPaths::vst3Bundle};

/** Gives an environment variable of this process a value while it lives, then restores it. */
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable (const char* variableName, const char* value)
        : name (variableName)
    {
        if (const char* old = std::getenv (name))
            previous = std::string (old);
        ::setenv (name, value, 1);
    }

    ~ScopedEnvironmentVariable()
    {
        if (previous.has_value())
            ::setenv (name, previous->c_str(), 1);
        else
            ::unsetenv (name);
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

} // namespace

TEST (EditorUpdateDialog, TheTestModeShowsTheDialogOverTheEditor)
{
    const ScopedEnvironmentVariable testVersion ("VELMOR_UPDATE_TEST", "1.0.1");
    windowSettingsFile().deleteFile();

    auto loaded = Vst3Host::load (bundle, 48000.0, 512);
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    {
        HostedEditor editor (*loaded.instance);
        ASSERT_NE (editor.get(), nullptr);
        ASSERT_TRUE (editor.waitUntilDrawn());

        // The dialog's card sits in the middle of the window: 86 % of it, within 280..460 x 210..300.
        const auto width = editor.get()->getWidth();
        const auto height = editor.get()->getHeight();
        const auto cardWidth = juce::jlimit (280, 460, juce::roundToInt (0.86 * width));
        const auto cardHeight = juce::jlimit (210, 300, juce::roundToInt (0.86 * height));
        const juce::Rectangle<int> card (width / 2 - cardWidth / 2, height / 2 - cardHeight / 2, cardWidth, cardHeight);
        const auto cardColour = juce::Colour (0xff1b2130);

        // Its Update button runs across the bottom of the card, in its blue. The grab can catch
        // the window half way through a paint, so wait for the whole card with its button.
        const auto updateButton = card.reduced (20).removeFromBottom (32);
        const auto updateBlue = juce::Colour (0xff5aa0ff);
        const auto cardShown = [&] (const juce::Image& image)
        { return countNear (image, cardColour, 3, card) > cardWidth * cardHeight / 3; };
        const auto buttonShown = [&] (const juce::Image& image)
        { return countNear (image, updateBlue, 40, updateButton) > updateButton.getWidth() * updateButton.getHeight() / 2; };

        juce::Image image;
        const auto dialogShown = dispatchUntil ([&]
                                                {
            image = editor.grab();
            return cardShown (image) && buttonShown (image); },
                                                10000);
        const auto file = savePicture (image, "editor-update-dialog.png");
        std::printf ("saved %s\n", file.getFullPathName().toRawUTF8());
        EXPECT_TRUE (cardShown (image)) << "no update dialog in " << file.getFullPathName();
        EXPECT_TRUE (buttonShown (image)) << "no Update button in " << file.getFullPathName();
        ASSERT_TRUE (dialogShown);

        // Around the card the editor shows through the dimmed backdrop: darker than the card.
        EXPECT_LT (image.getPixelAt (4, height / 2).getBrightness(), 0.2f);
    }
    loaded.instance.reset();
}
