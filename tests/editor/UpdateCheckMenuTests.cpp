// The editor's right-click menu that switches the update check, in a real window as a host
// shows the editor: clicks enter through the window's peer like the system's own.
#include "EditorTestSupport.h"
#include "UpdateEditorSupport.h"
#include "WindowManagerCheck.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
/** A plain desktop window holding the editor at its top left. */
class PluginWindow : public juce::DocumentWindow
{
public:
    explicit PluginWindow (juce::Component& editor)
        : juce::DocumentWindow ("VELMOR ZOZI", juce::Colours::darkgrey, juce::DocumentWindow::allButtons, false)
    {
        setUsingNativeTitleBar (true);
        setContentNonOwned (&editor, true);
        addToDesktop();
        setVisible (true);
    }

    void closeButtonPressed() override {}
};

class UpdateCheckMenu : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (windowManagerIsRunning()) << "These tests need a window manager in the X display: "
                                                  "run them through scripts/with-window-manager.sh";
        reportXErrorsInsteadOfExiting();
        open();
    }

    void TearDown() override { close(); }

    void open()
    {
        editor = std::make_unique<UpdateTestEditor> (processor, scratch.folder, [this]
                                                     { return processor.parameters.state; });
        window = std::make_unique<PluginWindow> (*editor);
        ASSERT_TRUE (dispatchUntil ([this]
                                    { return editor->isShowing() && window->getPeer() != nullptr; }));
    }

    void close()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        window.reset();
        editor.reset();
    }

    /** Presses `button` over `target` (at `where` inside it, or its middle) through the window's
        peer; the menu, if any, is open when this returns. */
    void press (juce::Component& target, juce::ModifierKeys::Flags button, std::optional<juce::Point<int>> where = {})
    {
        auto* peer = window->getPeer();
        ASSERT_NE (peer, nullptr);
        position = window->getLocalPoint (&target, where.value_or (target.getLocalBounds().getCentre())).toFloat();
        send ({});
        send (juce::ModifierKeys (button));
    }

    void release() { send ({}); }

    void send (juce::ModifierKeys mods)
    {
        juce::ModifierKeys::currentModifiers = mods;
        window->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time += 20);
    }

    static int openMenus() { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); }

    bool checkIsOff() { return (bool) processor.parameters.state["updateCheckOff"]; }

    /** Right-clicks `target` and picks the menu's item with the keyboard, before the message
        loop runs again: a window of another test that takes the focus would close the menu. */
    void switchThroughMenuOn (juce::Component& target, std::optional<juce::Point<int>> where = {})
    {
        const auto wasOff = checkIsOff();
        press (target, juce::ModifierKeys::rightButtonModifier, where);
        auto* menu = juce::Component::getCurrentlyModalComponent();
        ASSERT_NE (menu, nullptr);
        EXPECT_EQ (openMenus(), 1);
        EXPECT_EQ (menu->getParentComponent(), &editor->getCanvas()); // inside the editor, scaled with it
        menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        release();
        ASSERT_TRUE (dispatchUntil ([&]
                                    { return checkIsOff() != wasOff; }));
        EXPECT_EQ (openMenus(), 0);
    }

    VelmorVerbAudioProcessor processor;
    TemporaryFolder scratch;
    std::unique_ptr<UpdateTestEditor> editor;
    std::unique_ptr<PluginWindow> window;
    juce::Point<float> position;
    juce::int64 time = juce::Time::currentTimeMillis();
};
} // namespace

TEST (UpdateCheckMenuItems, OneItemTickedWhileTheCheckIsOn)
{
    for (const auto checkIsOn : {true, false})
    {
        const auto menu = VelmorScaledEditor::makeUpdateCheckMenu (checkIsOn);
        EXPECT_EQ (menu.getNumItems(), 1);
        juce::PopupMenu::MenuItemIterator item (menu);
        ASSERT_TRUE (item.next());
        EXPECT_EQ (item.getItem().itemID, 1);
        EXPECT_EQ (item.getItem().text, juce::String::fromUTF8 ("Check for updates（更新を確認する）"));
        EXPECT_TRUE (item.getItem().isEnabled);
        EXPECT_EQ (item.getItem().isTicked, checkIsOn);
    }
}

TEST_F (UpdateCheckMenu, TheMenuSwitchesTheCheckOnTheProcessorsTreeWithoutUndo)
{
    EXPECT_FALSE (processor.parameters.state.hasProperty ("updateCheckOff"));

    switchThroughMenuOn (editor->knob);
    EXPECT_TRUE (checkIsOff());
    EXPECT_FALSE (processor.undoManager.canUndo());

    // It goes with the plug-in state into a fresh instance.
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    VelmorVerbAudioProcessor restored;
    restored.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_TRUE ((bool) restored.parameters.state["updateCheckOff"]);

    // Clicking the bare canvas works as well, and switches it back on.
    switchThroughMenuOn (editor->getCanvas(), juce::Point<int> (300, 420));
    EXPECT_FALSE (checkIsOff());
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (UpdateCheckMenu, NoMenuForLeftClicksOrForPartsThatHandleRightClicksThemselves)
{
    struct Case
    {
        const char* name;
        juce::Component* target;
        juce::ModifierKeys::Flags button;
    };
    const Case cases[] = {
        {"left click on the knob", &editor->knob, juce::ModifierKeys::leftButtonModifier},
        {"right click on the panel", &editor->panel, juce::ModifierKeys::rightButtonModifier},
        {"right click inside the panel", &editor->panelInner, juce::ModifierKeys::rightButtonModifier},
    };

    for (const auto& c : cases)
    {
        press (*c.target, c.button);
        EXPECT_EQ (openMenus(), 0) << c.name;
        release();
    }

    // The same press on a plain control does open the menu.
    press (editor->knob, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (openMenus(), 1);
    EditorTest::savePicture (EditorTest::render (*editor), "editor-update-check-menu");
    juce::PopupMenu::dismissAllActiveMenus();
    release();
    ASSERT_TRUE (dispatchUntil ([]
                                { return openMenus() == 0; }));
    EXPECT_FALSE (processor.parameters.state.hasProperty ("updateCheckOff"));
}

TEST_F (UpdateCheckMenu, AClickOnTheEditorItselfOpensOneMenu)
{
    // The editor hears a click on itself twice: once as the clicked component, once as its own
    // mouse listener.
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f},
                                  juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  editor.get(), editor.get(), now, {5.0f, 5.0f}, now, 1, false);
    editor->mouseDown (click);
    editor->mouseDown (click);
    EXPECT_EQ (openMenus(), 1);
}

TEST_F (UpdateCheckMenu, NoMenuFromTheUpdateDialog)
{
    UpdateRegistry registry ("http://127.0.0.1:9/latest.json");
    ScopedUpdateServices services (registry, {{"VELMOR_UPDATE_TEST", "1.0.1"}});
    close();
    open();
    ASSERT_TRUE (dispatchUntil ([this]
                                { return editor->getUpdateDialog() != nullptr; }));

    // A menu would open on the canvas, underneath the dialog.
    press (*editor->getUpdateDialog(), juce::ModifierKeys::rightButtonModifier, juce::Point<int> (5, 5));
    EXPECT_EQ (openMenus(), 0);
    release();

    // Switching the check off leaves the dialog that is shown; it only keeps the next editor quiet.
    processor.parameters.state.setProperty ("updateCheckOff", true, nullptr);
    editor->refreshUpdateDialog();
    EXPECT_NE (editor->getUpdateDialog(), nullptr);
    close();
    open();
    editor->refreshUpdateDialog();
    EXPECT_EQ (editor->getUpdateDialog(), nullptr);
    EXPECT_FALSE (editor->getUpdateChecker().isTestMode());
}
