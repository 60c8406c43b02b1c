// The scaled editor without a desktop window: setup, first size, stored scale and canvas scale.
#include "ScaledEditorSupport.h"
#include "editor/WindowSettings.h"

#include <gtest/gtest.h>

namespace
{
// A fixture that checks the display, writes window settings files and reads back the canvas scale.
class ScaledEditorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The expected first sizes are those on the test display (xvfb-run -s "-screen 0 1280x1024x24").
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        // The sizes expected by the first-size cases depend on the user area: a default scale of 1
        // is bounded by 1280 x 0.7 = 896.
        ASSERT_NE (display, nullptr);
        ASSERT_EQ (display->userArea.getWidth(), 1280);
        ASSERT_EQ (display->userArea.getHeight(), 1024);
    }

    void writeWindowFile (const juce::String& content) const
    {
        // The settings file sits two folders deep under the scratch folder, so the folders must
        // exist before the text is written.
        windowSettingsFile (scratch.folder).getParentDirectory().createDirectory();
        ASSERT_TRUE (windowSettingsFile (scratch.folder).replaceWithText (content));
    }

    // Checks that the canvas transform is a pure uniform scale, with no rotation, shear or offset,
    // and returns that scale.
    float canvasScaleOf (TestScaledEditor& editor) const
    {
        const auto transform = editor.getCanvas().getTransform();
        EXPECT_FLOAT_EQ (transform.mat01, 0.0f);
        EXPECT_FLOAT_EQ (transform.mat10, 0.0f);
        EXPECT_FLOAT_EQ (transform.mat02, 0.0f);
        EXPECT_FLOAT_EQ (transform.mat12, 0.0f);
        EXPECT_FLOAT_EQ (transform.mat00, transform.mat11);
        return transform.mat00;
    }

    VelmorVerbAudioProcessor processor;
    TemporaryFolder scratch;
};
} // namespace

TEST_F (ScaledEditorTest, FinishSetupMovesTheChildrenIntoTheCanvasInTheirOrderAndShowsThem)
{
    TestScaledEditor editor (processor, scratch.folder);
    auto& canvas = editor.getCanvas();

    ASSERT_EQ (canvas.getNumChildComponents(), 3);
    EXPECT_EQ (canvas.getChildComponent (0), &editor.button);
    EXPECT_EQ (canvas.getChildComponent (1), &editor.knob);
    EXPECT_EQ (canvas.getChildComponent (2), &editor.caption);
    for (auto* child : canvas.getChildren())
        EXPECT_TRUE (child->isVisible());

    // The editor keeps only the canvas and, above it, the framework's corner resizer.
    ASSERT_EQ (editor.getNumChildComponents(), 2);
    EXPECT_EQ (editor.getChildComponent (0), &canvas);
    EXPECT_NE (dynamic_cast<juce::ResizableCornerComponent*> (editor.getChildComponent (1)), nullptr);

    // The canvas keeps the 900 x 480 base size even though the editor opens at 765 x 408; only its
    // transform shrinks it.
    EXPECT_EQ (canvas.getBounds(), juce::Rectangle<int> (0, 0, 900, 480));
    EXPECT_EQ (editor.layouts, 1);
    EXPECT_EQ (editor.knob.getBounds(), juce::Rectangle<int> (360, 160, 180, 180)); // canvas coordinates
    EXPECT_TRUE (editor.getWantsKeyboardFocus());
    EXPECT_TRUE (editor.isTimerRunning());
    EXPECT_EQ (editor.getTimerInterval(), 66);
}

TEST_F (ScaledEditorTest, SizeLimitsKeepTheCanvasAspectBetweenHalfAndThirteenTenthsOfTheBase)
{
    TestScaledEditor editor (processor, scratch.folder);
    const auto& limits = editor.getSizeLimits();

    // The limits are 0.5 and 1.3 times the base: 900 x 0.5 = 450 and 480 x 0.5 = 240; 900 x 1.3 =
    // 1170 and 480 x 1.3 = 624.
    EXPECT_EQ (limits.getMinimumWidth(), 450);
    EXPECT_EQ (limits.getMinimumHeight(), 240);
    EXPECT_EQ (limits.getMaximumWidth(), 1170);
    EXPECT_EQ (limits.getMaximumHeight(), 624);
    EXPECT_DOUBLE_EQ (limits.getFixedAspectRatio(), 900.0 / 480.0);
    EXPECT_EQ (editor.getConstrainer(), &limits);
    EXPECT_TRUE (editor.isResizable());
}

TEST_F (ScaledEditorTest, OpensAtTheStoredScaleOrElseTheDefault)
{
    struct Case
    {
        const char* stored; // nullptr: no file
        double defaultScale;
        int width, height;
        bool fromFile;
    };

    // The default 0.85 gives 765 x 408. The second case's height is 896 x 480 / 900 = 477.9,
    // rounded to 478. Stored scales of 0.45 and 1.5 fall outside 0.5 to 1.3, so those cases open
    // at the default and do not count as coming from the file.
    const Case cases[] = {
        {nullptr, 0.85, 765, 408, false},
        {nullptr, 1.0, 896, 478, false}, // 1280 x 0.7 = 896 bounds a default of 1
        {R"(<VelmorWindow scale="1.15"/>)", 0.85, 1035, 552, true},
        {R"(<VelmorWindow scale="0.5"/>)", 0.85, 450, 240, true},
        {R"(<VelmorWindow scale="0.45"/>)", 0.85, 765, 408, false},
        {R"(<VelmorWindow scale="1.5"/>)", 0.85, 765, 408, false},
    };

    for (const auto& c : cases)
    {
        // Removed each time because the previous case may have written a file that would otherwise
        // carry over.
        windowSettingsFile (scratch.folder).deleteFile();
        if (c.stored != nullptr)
            writeWindowFile (c.stored);

        TestScaledEditor editor (processor, scratch.folder, c.defaultScale);
        const auto what = juce::String (c.stored != nullptr ? c.stored : "no file");
        EXPECT_EQ (editor.getWidth(), c.width) << what;
        EXPECT_EQ (editor.getHeight(), c.height) << what;
        EXPECT_EQ (editor.hasScaleFromFile(), c.fromFile) << what;
        // For example, 765 / 900 = 0.85 and 1035 / 900 = 1.15.
        EXPECT_FLOAT_EQ (canvasScaleOf (editor), (float) c.width / 900.0f) << what;
    }
}

TEST_F (ScaledEditorTest, BrokenOrHostileSettingsFilesOpenAtTheDefaultScale)
{
    juce::MemoryOutputStream binary;
    for (int i = 0; i < 4096; ++i)
        binary.writeByte ((char) ((i * 7919 + 13) & 0xFF));

    juce::String deep ("<VelmorWindow scale=\"1.15\">");
    for (int i = 0; i < 20000; ++i)
        deep << "<a>";

    // A valid document that is far larger than any window settings file.
    const auto huge = juce::String (R"(<VelmorWindow scale="1.15">)") + juce::String::repeatedString ("<!-- padding -->", 100000) + "</VelmorWindow>";

    // Each entry must fail to give a usable scale. The entries are: empty text, bytes that are not
    // XML, a short raw byte string, 20000 unclosed nested elements, a document over a megabyte,
    // nested entities, a non-number, words, and a scale given as a child element rather than an
    // attribute.
    const juce::String contents[] = {
        {},
        binary.toString(),
        juce::String::fromUTF8 ("\xEF\xBB\xBF\x00\xFF\xFE", 6),
        deep,
        huge,
        R"(<!DOCTYPE VelmorWindow [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]>)"
        R"(<VelmorWindow scale="1.15" note="&b;"/>)",
        R"(<VelmorWindow scale="NaN"/>)",
        R"(<VelmorWindow scale="one point one"/>)",
        R"(<VelmorWindow><scale>1.15</scale></VelmorWindow>)",
    };

    for (const auto& content : contents)
    {
        // Each case overwrites the file, and each must open at the default 0.85, which is 765 x
        // 408.
        writeWindowFile (content);
        TestScaledEditor editor (processor, scratch.folder);
        EXPECT_FALSE (editor.hasScaleFromFile()) << content.substring (0, 60);
        EXPECT_EQ (editor.getWidth(), 765) << content.substring (0, 60);
        EXPECT_EQ (editor.getHeight(), 408) << content.substring (0, 60);
    }
}

TEST_F (ScaledEditorTest, TheCanvasIsScaledToTheWindowAndTheOverlayCoversIt)
{
    TestScaledEditor editor (processor, scratch.folder);
    juce::Component overlay;
    editor.addAndMakeVisible (overlay);
    editor.overlay = &overlay;

    // A window wider than the aspect is bounded by its height (black at the right), a higher one
    // by its width.
    const std::pair<juce::Rectangle<int>, float> cases[] = {
        {{0, 0, 450, 240}, 0.5f},
        {{0, 0, 1170, 624}, 1.3f},
        {{0, 0, 1035, 552}, 1.15f},
        {{0, 0, 1000, 480}, 1.0f},
        {{0, 0, 900, 600}, 1.0f},
    };

    // For 1000 x 480, min(1000 / 900, 480 / 480) = 1.0. For 900 x 600, min(1.0, 1.25) = 1.0.
    for (const auto& [bounds, scale] : cases)
    {
        editor.setBounds (bounds);
        EXPECT_FLOAT_EQ (canvasScaleOf (editor), scale) << bounds.toString();
        editor.getCanvas().setTransform (juce::AffineTransform::rotation (1.0f)); // spoilt, for applyScale to mend
        // Must rebuild a pure scale from the window size, whatever transform the canvas had.
        editor.applyScale();
        EXPECT_FLOAT_EQ (canvasScaleOf (editor), scale) << bounds.toString();
        // The overlay takes the whole editor, including any black margin outside the canvas.
        EXPECT_EQ (overlay.getBounds(), bounds.withZeroOrigin());

        // The knob at (360, 160) in the canvas lands where the scale puts it, from the top-left.
        const auto knobInEditor = editor.getLocalArea (&editor.knob, editor.knob.getLocalBounds().toFloat());
        // The knob spans 160 to 340 vertically in the canvas, so at 0.5 its left edge lands at 180
        // and its bottom at 170.
        EXPECT_NEAR (knobInEditor.getX(), 360.0f * scale, 1.0e-3f);
        EXPECT_NEAR (knobInEditor.getBottom(), 340.0f * scale, 1.0e-3f);
    }

    // A zero size leaves the last scale alone.
    editor.setBounds (0, 0, 0, 0);
    editor.applyScale();
    // 1.0 is the scale left by the 900 x 600 case.
    EXPECT_FLOAT_EQ (canvasScaleOf (editor), 1.0f);
}

TEST_F (ScaledEditorTest, ATimerTickFitsOnceThenRefreshesTheDerivedEditor)
{
    TestScaledEditor editor (processor, scratch.folder);
    // Cleared to identity so that the check below shows the first tick reapplied the 0.85 scale.
    editor.getCanvas().setTransform ({});

    editor.timerCallback();
    EXPECT_EQ (editor.ticks, 1);
    EXPECT_EQ (editor.getWidth(), 765); // fits the test display: unchanged
    EXPECT_EQ (editor.getHeight(), 408);
    EXPECT_FLOAT_EQ (canvasScaleOf (editor), 0.85f);

    for (int i = 0; i < 10; ++i)
        editor.timerCallback();
    // `timerTick` is called on every tick, so `ticks` counts all eleven calls.
    EXPECT_EQ (editor.ticks, 11);
}

TEST_F (ScaledEditorTest, ResizesOutsideADesktopWindowAreNeverTheUsersAndWriteNothing)
{
    {
        TestScaledEditor editor (processor, scratch.folder);
        // Without a desktop window, a resize is never taken as the user's, so the scale is applied
        // but no settings file or folder is created.
        editor.setSize (1035, 552);
        EXPECT_FALSE (editor.wasResizedByUser());
        EXPECT_FLOAT_EQ (canvasScaleOf (editor), 1.15f);
    }
    EXPECT_FALSE (windowSettingsFile (scratch.folder).exists());
    EXPECT_FALSE (windowSettingsFile (scratch.folder).getParentDirectory().exists());
}

TEST_F (ScaledEditorTest, AnUnknownSettingsFolderOpensAtTheDefault)
{
    // An empty folder leaves the editor with no settings file, and it opens at the default width
    // of 765.
    TestScaledEditor editor (processor, juce::File());
    EXPECT_EQ (editor.getWindowSettingsFile(), juce::File());
    EXPECT_FALSE (editor.hasScaleFromFile());
    EXPECT_EQ (editor.getWidth(), 765);
}

TEST_F (ScaledEditorTest, RendersTheCanvasScaledAtDisplayScalesOneAndTwo)
{
    struct Case
    {
        int width, height;
        float displayScale;
        const char* name;
    };

    const Case cases[] = {
        {900, 480, 1.0f, "scaled-editor-900-x1.png"},
        {900, 480, 2.0f, "scaled-editor-900-x2.png"},
        {765, 408, 1.0f, "scaled-editor-765-x1.png"},
        {765, 408, 2.0f, "scaled-editor-765-x2.png"},
        {1000, 480, 1.0f, "scaled-editor-1000x480-x1.png"}, // a host window wider than the aspect
    };

    TestScaledEditor editor (processor, scratch.folder);

    for (const auto& c : cases)
    {
        editor.setSize (c.width, c.height);
        editor.applyScale();
        // Snapshots at a display scale of 2 have twice the pixels, so canvas points map to pixels
        // through `s` below.
        const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, c.displayScale);
        savePng (image, c.name);

        // For example, 765 x 408 at 2 gives 0.85 x 2 = 1.7, and 1000 x 480 at 1 gives min(1.11,
        // 1.0) = 1.0.
        const auto s = juce::jmin ((float) c.width / 900.0f, (float) c.height / 480.0f) * c.displayScale;
        ASSERT_EQ (image.getWidth(), juce::roundToInt (c.width * c.displayScale)) << c.name;

        // Pixels well inside the marker block, and just outside its left edge.
        const auto marker = TestScaledEditor::markerArea().toFloat();
        const auto at = [&] (float x, float y)
        { return image.getPixelAt (juce::roundToInt (x * s), juce::roundToInt (y * s)).getARGB(); };
        // The marker covers (800, 400) to (880, 460), so these samples fall at (804, 404) and
        // (876, 456), and the outside one at (796, 404).
        EXPECT_EQ (at (marker.getX() + 4.0f, marker.getY() + 4.0f), TestScaledEditor::markerColour) << c.name;
        EXPECT_EQ (at (marker.getRight() - 4.0f, marker.getBottom() - 4.0f), TestScaledEditor::markerColour) << c.name;
        EXPECT_NE (at (marker.getX() - 4.0f, marker.getY() + 4.0f), TestScaledEditor::markerColour) << c.name;
        // The top-left corner is clear of the panel, which starts at y = 80, and shows the
        // background colour.
        EXPECT_EQ (at (5.0f, 5.0f), TestScaledEditor::backgroundColour) << c.name;

        // Where the canvas does not reach, the editor shows black.
        if (c.width * 480 > c.height * 900)
        {
            // Checked only when the window is wider than the aspect. For 1000 x 480, 1000 x 480 =
            // 480000 > 480 x 900 = 432000, the canvas stops at x = 900, and 30 pixels from the
            // right edge lies in the black strip.
            EXPECT_EQ (image.getPixelAt (image.getWidth() - 30, image.getHeight() / 2).getARGB(), 0xFF000000u) << c.name;
        }
    }
}
