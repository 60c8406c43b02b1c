// Typing into the plug-in's editor through the built bundle, as a person does: the pointer and
// the keyboard are driven with real X events (xdotool) into the editor in a host window, with a
// window manager that moves the keyboard focus to the host's window on every click. A quick
// click (press and release back to back, as touchpads send) and a held click must both leave
// the field they open with the keyboard.
#include "BuildPaths.h"
#include "DesktopInput.h"
#include "HostedEditor.h"
#include "MainEditorLayoutTable.h"
#include "ScreenGrab.h"
#include "presets/PresetPanelLayout.h"

#include <gtest/gtest.h>

namespace
{
using DesktopInput::Click;

const juce::File bundle{BuildPaths::vst3Bundle};

// Canvas coordinates (900 x 480) of the editor's controls.
const auto sizeKnob = MainEditorLayoutTable::boundsOf ("size");
const auto decayKnob = MainEditorLayoutTable::boundsOf ("decay");
const auto predelayKnob = MainEditorLayoutTable::boundsOf ("predelay");
const auto mixKnob = MainEditorLayoutTable::boundsOf ("mix");
const auto undoButton = MainEditorLayoutTable::boundsOf ("undo");
const auto presetsButton = MainEditorLayoutTable::boundsOf ("presets");
const juce::Point<int> headerText{120, 23}; // the product name: painted, not a control
constexpr int valueBoxHeight = 15;
constexpr int valueBoxWidth = 62;

const char* clickName (Click click)
{
    return click == Click::quick ? "quick click" : "held click";
}

/** The value box under a knob, in canvas coordinates. */
juce::Rectangle<int> valueBoxOf (juce::Rectangle<int> knob)
{
    return knob.withTrimmedTop (knob.getHeight() - valueBoxHeight).withSizeKeepingCentre (valueBoxWidth, valueBoxHeight);
}

class EditorTyping : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!DesktopInput::available())
            GTEST_SKIP() << "xdotool cannot reach the display (scripts/setup.sh installs it)";

        // The pointer rests away from where the editor opens, so no tooltip shows in the pictures.
        DesktopInput::moveTo ({1270, 1010});
        windowSettingsFile().deleteFile();
        presetFile().deleteFile();

        loaded = Vst3Host::load (bundle, 48000.0, 512);
        ASSERT_NE (loaded.instance, nullptr) << loaded.error;
        ASSERT_TRUE (Vst3Host::prepareWithLayout (plugin(), {{juce::AudioChannelSet::stereo()}, {juce::AudioChannelSet::stereo()}}, 48000.0, 512));

        editor = std::make_unique<HostedEditor> (plugin());
        ASSERT_NE (editor->get(), nullptr);
        ASSERT_TRUE (editor->waitUntilDrawn());
        // Past the editor's first ticks, in which it fits itself to the display.
        dispatchUntil ([]
                       { return false; },
                       600);
    }

    void TearDown() override
    {
        editor.reset();
        if (loaded.instance != nullptr)
            loaded.instance->releaseResources();
        loaded.instance.reset();
        windowSettingsFile().deleteFile();
        presetFile().deleteFile();
    }

    static juce::File presetFile()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Orvik/VELMOR ZOZI/UserPresets.xml");
    }

    juce::AudioPluginInstance& plugin() { return *loaded.instance; }

    juce::String textOf (const char* id) { return Vst3Host::findParameter (plugin(), id)->getCurrentValueAsText(); }

    /** Waits until the host sees `expected` as the parameter's text. */
    bool waitForText (const char* id, const juce::String& expected, int timeoutMs = 3000)
    {
        return dispatchUntil ([&]
                              { return textOf (id) == expected; },
                              timeoutMs);
    }

    /** The editor-local rectangle of a canvas rectangle. */
    juce::Rectangle<int> local (juce::Rectangle<int> canvasArea) const { return canvasToEditor (canvasArea, editor->get()->getWidth()); }

    juce::Point<int> onScreen (juce::Point<int> editorPoint) const { return editor->screenArea().getTopLeft() + editorPoint; }

    bool clickCanvas (juce::Point<int> canvasPoint, Click click)
    {
        return DesktopInput::clickAt (onScreen (local ({canvasPoint.x, canvasPoint.y, 1, 1}).getCentre()), click);
    }

    bool clickCanvas (juce::Rectangle<int> canvasArea, Click click) { return DesktopInput::clickAt (onScreen (local (canvasArea).getCentre()), click); }

    /** Waits until the screen shows something else than `before` in the editor-local `area`. */
    bool waitForChange (const juce::Image& before, juce::Rectangle<int> area, int minimumPixels = 20)
    {
        return dispatchUntil ([&]
                              { return countChangedPixels (before, editor->grab(), area) > minimumPixels; });
    }

    /** Clicks into a knob's value box after a click elsewhere, and waits for its field to open.
        When it does not open, the result says what the screen and the X server showed then. */
    testing::AssertionResult openValueBox (juce::Rectangle<int> knob, Click click)
    {
        StepTimes steps;
        if (!clickCanvas (headerText, Click::held))
            return testing::AssertionFailure() << "xdotool could not click the header";
        steps.done ("held click on the header");

        const auto box = local (valueBoxOf (knob));
        const auto before = editor->grab();
        steps.done ("picture before");
        if (!clickCanvas (valueBoxOf (knob), click))
            return testing::AssertionFailure() << "xdotool could not click the value box";
        steps.done (juce::String (clickName (click)) + " into the box");

        const auto opened = waitForChange (before, box, 5);
        steps.done ("waiting for the field");
        if (opened)
            return testing::AssertionSuccess();

        // First what holds now: the window with the keyboard and the pictures.
        auto failure = testing::AssertionFailure() << "the value box did not open; " << DesktopInput::describeKeyboardFocus()
                                                   << " (the host's window is 0x" << hostWindowId() << ")\n"
                                                   << steps.text() << savePicturesOfFailure ("failed-open");

        // Then one more event for the plug-in's window. If that opens the field, the click had
        // reached the plug-in and waited there, unhandled, for the next event.
        DesktopInput::moveTo (onScreen (box.getCentre()) + juce::Point<int> (1, 0));
        const auto openedLate = dispatchUntil ([&]
                                               { return countChangedPixels (before, editor->grab(), box) > 5; },
                                               2000);
        return failure << "  after a one-pixel move of the pointer the field "
                       << (openedLate ? "opened: the click had waited in the plug-in's queue of X events" : "stayed closed") << "\n";
    }

    /** How long each step of an action took, for the message of a failure. */
    struct StepTimes
    {
        void done (const juce::String& step)
        {
            const auto now = juce::Time::getMillisecondCounterHiRes();
            lines << "  " << step << ": " << juce::roundToInt (now - last) << " ms\n";
            last = now;
        }
        juce::String text() const { return lines; }

        double last = juce::Time::getMillisecondCounterHiRes();
        juce::String lines;
    };

    juce::String hostWindowId() const
    {
        auto* peer = editor->get()->getPeer();
        return peer != nullptr ? juce::String::toHexString ((juce::pointer_sized_int) peer->getNativeHandle()) : "?";
    }

    /** Saves what the whole screen and the editor show now; returns where, as text. */
    juce::String savePicturesOfFailure (const juce::String& name)
    {
        auto& displays = juce::Desktop::getInstance().getDisplays();
        const auto screen = displays.logicalToPhysical (displays.getTotalBounds (false));
        const auto whole = savePicture (grabScreenArea (screen), name + "-screen.png");
        const auto shown = savePicture (editor->grab(), name + "-editor.png");
        return "  pictures: " + whole.getFullPathName() + ", " + shown.getFullPathName() + "\n";
    }

    /** What the plug-in saved in the host's copy of its state, as text. */
    juce::String pluginStateText()
    {
        juce::MemoryBlock hostState;
        plugin().getStateInformation (hostState);
        const auto document = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        if (document == nullptr || document->getChildByName ("IComponent") == nullptr)
            return {};

        juce::MemoryBlock component;
        component.fromBase64Encoding (document->getChildByName ("IComponent")->getAllSubText().trim());
        return component.getSize() > 8 ? juce::String::fromUTF8 (static_cast<const char*> (component.getData()) + 8, (int) component.getSize() - 8)
                                       : juce::String();
    }

    PresetPanelLayout::Panel panelLayout() const { return PresetPanelLayout::compute (editor->get()->getWidth(), editor->get()->getHeight()); }

    /** Opens the preset panel with a quick click on its button and waits for it. */
    bool openPresetPanel()
    {
        const auto before = editor->grab();
        const auto box = panelLayout().box;
        return clickCanvas (presetsButton, Click::quick) && waitForChange (before, box, box.getWidth() * box.getHeight() / 2);
    }

    Vst3Host::Loaded loaded;
    std::unique_ptr<HostedEditor> editor;
};

TEST_F (EditorTyping, AValueTypedAfterAQuickOrAHeldClickReachesTheParameter)
{
    struct Case
    {
        Click click;
        juce::Rectangle<int> knob;
        const char* parameterId;
        const char* typed;
        const char* expected;
        const char* picture;
    };
    const Case cases[] = {
        {Click::quick, decayKnob, "decay", "3", "3.00 s", "typed-value-quick-click.png"},
        {Click::held, mixKnob, "mix", "40", "40 %", "typed-value-held-click.png"},
        {Click::quick, predelayKnob, "predelay", "55", "55 ms", nullptr},
        {Click::quick, sizeKnob, "size", "70", "70 %", nullptr},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (clickName (c.click)) + " into " + c.parameterId);
        ASSERT_NE (textOf (c.parameterId), c.expected);
        ASSERT_TRUE (openValueBox (c.knob, c.click));

        ASSERT_TRUE (DesktopInput::pressKeys ({"ctrl+a"}));
        ASSERT_TRUE (DesktopInput::typeText (c.typed));
        if (c.picture != nullptr)
        {
            const auto file = savePicture (editor->grab(), c.picture);
            std::printf ("saved %s\n", file.getFullPathName().toRawUTF8());
        }
        ASSERT_TRUE (DesktopInput::pressKeys ({"Return"}));

        EXPECT_TRUE (waitForText (c.parameterId, c.expected)) << "the parameter reads " << textOf (c.parameterId);
    }
}

TEST_F (EditorTyping, APresetNameTypedAfterQuickClicksIsSavedAndShownInTheBox)
{
    ASSERT_TRUE (openPresetPanel());

    const auto layout = panelLayout();
    const auto categories = 9; // eight factory categories and "My Presets", last
    const auto myPresets = PresetPanelLayout::categoryButton (layout.categoryColumn, categories, categories - 1);
    ASSERT_TRUE (DesktopInput::clickAt (onScreen (myPresets.getCentre()), Click::quick));

    // Without user presets the save card is the first card.
    const auto saveCard = PresetPanelLayout::cardBounds (0, layout.cardViewport.getWidth()) + layout.cardViewport.getPosition();
    const auto before = editor->grab();
    ASSERT_TRUE (DesktopInput::clickAt (onScreen (saveCard.getCentre()), Click::quick));
    ASSERT_TRUE (waitForChange (before, layout.nameEditor)) << "no name entry";

    ASSERT_TRUE (DesktopInput::typeText ("Typed Room"));
    const auto typed = savePicture (editor->grab(), "typed-preset-name.png");
    std::printf ("saved %s\n", typed.getFullPathName().toRawUTF8());
    ASSERT_TRUE (DesktopInput::pressKeys ({"Return"}));

    // In the store's file, selected in the plug-in's state, and in the box once the panel is closed.
    EXPECT_TRUE (dispatchUntil ([]
                                { return presetFile().loadFileAsString().contains ("\"Typed Room\""); }))
        << presetFile().loadFileAsString();
    EXPECT_TRUE (dispatchUntil ([this]
                                { return pluginStateText().contains ("presetUser=\"Typed Room\""); }));

    const auto panelOpen = editor->grab();
    ASSERT_TRUE (DesktopInput::pressKeys ({"Escape"}));
    EXPECT_TRUE (waitForChange (panelOpen, layout.box, layout.box.getWidth() * layout.box.getHeight() / 2)) << "the panel stayed open";
    dispatchUntil ([]
                   { return false; },
                   300);
    const auto saved = savePicture (editor->grab(), "saved-preset-in-box.png");
    std::printf ("saved %s\n", saved.getFullPathName().toRawUTF8());
}

TEST_F (EditorTyping, TabShowsTheFocusInThePresetPanelAndEscapeClosesIt)
{
    const auto beforePanel = editor->grab();
    ASSERT_TRUE (openPresetPanel());

    // The ring of the focused control is the only thing in the box in the focus blue while the
    // first category ("Basic", grey cards) shows.
    const auto focusBlue = juce::Colour (0xff4a90e2);
    const auto box = panelLayout().box;
    const auto ringPixels = [&] (const juce::Image& image)
    { return countNear (image, focusBlue, 12, box); };
    EXPECT_LT (ringPixels (editor->grab()), 10);

    juce::Image previous = editor->grab();
    for (int step = 0; step < 3; ++step)
    {
        SCOPED_TRACE ("Tab " + juce::String (step + 1));
        ASSERT_TRUE (DesktopInput::pressKeys ({"Tab"}));
        juce::Image shown;
        EXPECT_TRUE (dispatchUntil ([&]
                                    {
                                        shown = editor->grab();
                                        return ringPixels (shown) > 40 && countChangedPixels (previous, shown, box) > 40; }))
            << ringPixels (shown) << " ring pixels";
        if (step == 0)
            savePicture (shown, "preset-panel-tab.png");
        previous = shown;
    }

    ASSERT_TRUE (DesktopInput::pressKeys ({"Escape"}));
    // The editor shows again as it was before the panel opened.
    const auto knobs = local (MainEditorLayoutTable::panels.front().bounds().getUnion (MainEditorLayoutTable::panels.back().bounds()));
    EXPECT_TRUE (dispatchUntil ([&]
                                { return countChangedPixels (beforePanel, editor->grab(), knobs) < knobs.getWidth() * knobs.getHeight() / 50; }))
        << "the panel is still open";
}

TEST_F (EditorTyping, UndoKeysGoToTheOpenFieldAndToTheEditorOtherwise)
{
    // One undoable step: DECAY typed.
    ASSERT_TRUE (openValueBox (decayKnob, Click::quick));
    ASSERT_TRUE (DesktopInput::pressKeys ({"ctrl+a", "3", "Return"}));
    ASSERT_TRUE (waitForText ("decay", "3.00 s"));

    // While the MIX field edits, Ctrl+Z and Ctrl+Y belong to it, even with nothing to undo there.
    ASSERT_TRUE (openValueBox (mixKnob, Click::quick));
    ASSERT_TRUE (DesktopInput::pressKeys ({"ctrl+z", "ctrl+y"}));
    dispatchUntil ([]
                   { return false; },
                   200);
    EXPECT_EQ (textOf ("decay"), "3.00 s");

    // Typing and undoing it in the field leaves MIX as it was when Return commits.
    ASSERT_TRUE (DesktopInput::pressKeys ({"ctrl+a", "6", "ctrl+z", "Return"}));
    dispatchUntil ([]
                   { return false; },
                   300);
    EXPECT_EQ (textOf ("mix"), "25 %");
    EXPECT_EQ (textOf ("decay"), "3.00 s");

    // Without a field the keys undo and redo the parameters, also after UNDO reached the end of
    // its history and went dim under a click.
    ASSERT_TRUE (clickCanvas (undoButton, Click::quick));
    ASSERT_TRUE (waitForText ("decay", "1.80 s"));
    dispatchUntil ([]
                   { return false; },
                   300); // the editor's ticks dim UNDO
    ASSERT_TRUE (DesktopInput::pressKeys ({"ctrl+y"}));
    EXPECT_TRUE (waitForText ("decay", "3.00 s"));
    ASSERT_TRUE (DesktopInput::pressKeys ({"ctrl+y"})); // nothing left to redo
    dispatchUntil ([]
                   { return false; },
                   300);
    ASSERT_TRUE (DesktopInput::pressKeys ({"ctrl+z"}));
    EXPECT_TRUE (waitForText ("decay", "1.80 s"));
}
} // namespace
