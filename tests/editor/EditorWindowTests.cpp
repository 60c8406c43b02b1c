// The scaled editor in a real top-level window, as a host shows it: the user drags the corner,
// minimises and restores the window and closes it.
#include "ScaledEditorSupport.h"
#include "WindowManagerCheck.h"
#include "editor/OnScreen.h"

#include <gtest/gtest.h>

namespace
{
/** The host's plug-in window: a desktop window with the system's title bar and a plug-in area
    in which the editor sits at the top left. The window keeps its size while the editor changes
    its own, so no size request waits on the window manager. */
class HostWindow : public juce::DocumentWindow
{
public:
    explicit HostWindow (juce::Component& editor)
        : juce::DocumentWindow ("VELMOR ZOZI", juce::Colours::darkgrey, juce::DocumentWindow::allButtons, false)
    {
        setUsingNativeTitleBar (true);
        pluginArea.setSize (1200, 700);
        pluginArea.addAndMakeVisible (editor);
        setContentNonOwned (&pluginArea, true);
        addToDesktop();
        setVisible (true);
    }

    void closeButtonPressed() override {}

    juce::Component pluginArea;
};

/** Runs the message loop until the X server, after the window manager, shows the window at the
    size the framework asked for. */
bool settle (juce::Component& window)
{
    int width = 0, height = 0;
    const auto agree = [&]
    {
        auto* peer = window.getPeer();
        return peer != nullptr && serverWindowSize ((unsigned long) (juce::pointer_sized_int) peer->getNativeHandle(), width, height) && width == window.getWidth() && height == window.getHeight();
    };

    if (dispatchUntil (agree, 1500))
        return true;

    // Two quick size requests can cross the window manager's notifications so that the framework
    // keeps the first size while the server shows the second. The server's size is the real one.
    if (auto* peer = window.getPeer())
        peer->setBounds (peer->getBounds().withSize (width, height), false);

    if (dispatchUntil (agree, 3000))
        return true;

    ADD_FAILURE() << "the X server shows " << width << " x " << height << ", the window is " << window.getBounds().toString();
    return false;
}

/** Presses the mouse on the editor's corner resizer, drags it by `distance` in ten steps and lets
    go, with mouse events entering through the window's peer as the system's events do. */
void dragCorner (VelmorScaledEditor& editor, juce::Point<int> distance)
{
    auto* peer = editor.getPeer();
    auto* corner = editor.getChildComponent (editor.getNumChildComponents() - 1);
    ASSERT_NE (peer, nullptr);
    ASSERT_NE (dynamic_cast<juce::ResizableCornerComponent*> (corner), nullptr);

    auto& window = peer->getComponent();
    const auto start = window.getLocalPoint (corner, corner->getLocalBounds().getCentre()).toFloat();
    auto time = juce::Time::currentTimeMillis();
    const auto send = [&] (juce::Point<float> position, juce::ModifierKeys mods)
    {
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time += 20);
    };

    const auto pressed = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    send (start, {});
    send (start, pressed);
    for (int step = 1; step <= 10; ++step)
        send (start + distance.toFloat() * (float) step / 10.0f, pressed);
    send (start + distance.toFloat(), {});
}

class EditorWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (windowManagerIsRunning()) << "These tests need a window manager in the X display: "
                                                  "run them through scripts/with-window-manager.sh";
        reportXErrorsInsteadOfExiting();
    }

    VelmorVerbAudioProcessor processor;
    TemporaryFolder scratch;
};
} // namespace

TEST_F (EditorWindowTest, AUserResizeScalesTheCanvasAndIsRememberedForTheNextWindow)
{
    auto editor = std::make_unique<TestScaledEditor> (processor, scratch.folder);
    auto window = std::make_unique<HostWindow> (*editor);
    ASSERT_TRUE (dispatchUntil ([&]
                                { return editor->isShowing() && editor->ticks >= 6; }));
    ASSERT_TRUE (settle (*window));

    // Open at the default scale; the first ticks fitted the window without changing it.
    EXPECT_EQ (editor->getWidth(), 765);
    EXPECT_EQ (editor->getHeight(), 408);
    EXPECT_FALSE (editor->wasResizedByUser());
    EXPECT_TRUE (isOnScreen (editor->knob));

    dragCorner (*editor, {270, 144});
    EXPECT_EQ (editor->getWidth(), 1035);
    EXPECT_EQ (editor->getHeight(), 552);
    EXPECT_TRUE (editor->wasResizedByUser());
    EXPECT_EQ (editor->getParentComponent(), &window->pluginArea);

    // The canvas and every control in it are drawn 1.15 times their base size, from the top left.
    const auto transform = editor->getCanvas().getTransform();
    EXPECT_FLOAT_EQ (transform.mat00, 1.15f);
    EXPECT_FLOAT_EQ (transform.mat11, 1.15f);
    EXPECT_FLOAT_EQ (transform.mat02, 0.0f);
    EXPECT_FLOAT_EQ (transform.mat12, 0.0f);
    const auto knobOnScreen = editor->knob.getScreenBounds();
    const auto editorOnScreen = editor->getScreenPosition();
    EXPECT_EQ (knobOnScreen.getX() - editorOnScreen.x, juce::roundToInt (360 * 1.15));
    EXPECT_EQ (knobOnScreen.getWidth(), juce::roundToInt (180 * 1.15));

    // Dragging far beyond the largest size stops at 1170 x 624.
    dragCorner (*editor, {600, 320});
    EXPECT_EQ (editor->getWidth(), 1170);
    EXPECT_EQ (editor->getHeight(), 624);
    dragCorner (*editor, {-135, -72});
    EXPECT_EQ (editor->getWidth(), 1035);

    // Minimised, nothing inside the window counts as on screen; restored, it does again.
    window->setMinimised (true);
    ASSERT_TRUE (dispatchUntil ([&]
                                { return editor->getPeer()->isMinimised(); }));
    // The window's state is asked again once its last answer is a quarter of a second old.
    EXPECT_TRUE (dispatchUntil ([&]
                                { return !isOnScreen (editor->knob); },
                                1000));
    EXPECT_FALSE (isOnScreen (*editor));

    window->setVisible (false);
    EXPECT_FALSE (isOnScreen (editor->knob));
    window->setVisible (true);
    ASSERT_TRUE (dispatchUntil ([&]
                                { return !editor->getPeer()->isMinimised() && editor->isShowing(); }));
    ASSERT_TRUE (settle (*window));
    EXPECT_TRUE (dispatchUntil ([&]
                                { return isOnScreen (editor->knob); },
                                1000));
    EXPECT_EQ (editor->getWidth(), 1035);

    // Closing the window writes the user's scale.
    EXPECT_FALSE (windowSettingsFile (scratch.folder).exists());
    window.reset();
    editor.reset();
    EXPECT_EQ (windowSettingsFile (scratch.folder).loadFileAsString(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VelmorWindow scale=\"1.15\"/>\r\n");

    // The next editor opens at the stored scale.
    TestScaledEditor next (processor, scratch.folder);
    EXPECT_TRUE (next.hasScaleFromFile());
    EXPECT_EQ (next.getWidth(), 1035);
    EXPECT_EQ (next.getHeight(), 552);
}

TEST_F (EditorWindowTest, AWindowThatOnlyFittedItselfToTheDisplayWritesNothing)
{
    auto editor = std::make_unique<TestScaledEditor> (processor, scratch.folder);
    auto window = std::make_unique<HostWindow> (*editor);
    ASSERT_TRUE (dispatchUntil ([&]
                                { return editor->isShowing() && editor->ticks >= 6; }));

    // The host scales the editor by 1.5: 765 x 408 would take 1148 of the display's 1280 pixels,
    // more than our 0.7, so the next tick shrinks the window to 1280 x 0.7 / 1.5 = 597 wide.
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (editor->getScreenBounds());
    ASSERT_NE (display, nullptr);
    ASSERT_EQ (display->userArea.getWidth(), 1280) << "the expected size assumes the test display";
    ASSERT_GE (display->userArea.getHeight(), 900);

    editor->setScaleFactor (1.5f);
    ASSERT_TRUE (dispatchUntil ([&]
                                { return editor->getWidth() != 765; }));
    EXPECT_EQ (editor->getWidth(), 597);
    EXPECT_EQ (editor->getHeight(), 318);
    EXPECT_FALSE (editor->wasResizedByUser());

    window.reset();
    editor.reset();
    EXPECT_FALSE (windowSettingsFile (scratch.folder).exists());
}
