// The keyboard after a click into a value box, for every order in which the window's focus
// events can arrive around the click. A window manager that focuses on click takes the system's
// focus to the host's window when the button goes down; the framework then sees our window lose
// the focus (handleFocusLoss) and, once it asked for the focus back, regain it (handleFocusGain),
// which hands the keyboard to whatever held it before the click. The mouse and the focus events
// enter through the window's peer, as the system's events do, in each order the X server and
// the window manager can produce.
#include "MainEditorSupport.h"
#include "WindowManagerCheck.h"

namespace
{
class HostWindow : public juce::DocumentWindow
{
public:
    explicit HostWindow (juce::Component& editor)
        : juce::DocumentWindow ("VELMOR ZOZI", juce::Colours::black, juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (true);
        setContentNonOwned (&editor, true);
        setVisible (true);
    }

    void closeButtonPressed() override {}
};

class KeyboardAfterClick : public MainEditorTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (windowManagerIsRunning()) << "needs a window manager (scripts/with-window-manager.sh)";
        reportXErrorsInsteadOfExiting();
        MainEditorTest::SetUp();
        window = std::make_unique<HostWindow> (*editor);
        ASSERT_TRUE (dispatchUntil ([this]
                                    { return editor->isShowing() && editor->getPeer() != nullptr && editor->getPeer()->isFocused(); }));
    }

    void TearDown() override
    {
        if (window != nullptr)
            window->clearContentComponent();
        window.reset();
        MainEditorTest::TearDown();
    }

    juce::ComponentPeer& peer() { return *editor->getPeer(); }

    juce::Label& valueBox (int knob)
    {
        for (auto* child : editor->getKnob (knob).slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return *label;
        ADD_FAILURE() << "knob " << knob << " has no value box";
        static juce::Label none;
        return none;
    }

    void mouse (juce::Component& target, bool down)
    {
        const auto position = peer().getComponent().getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
        const auto mods = down ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
        juce::ModifierKeys::currentModifiers = mods;
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods, juce::MouseInputSource::defaultPressure,
                                 juce::MouseInputSource::defaultOrientation, time += 30);
    }

    /** Types `keys` and Return; the field hears of Return in a message it posts to itself. */
    void type (const juce::String& keys)
    {
        for (auto character : keys)
            peer().handleKeyPress (juce::KeyPress ((int) character, {}, character));
        peer().handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        runPostedWork();
    }

    /** Runs what the events posted (the framework's focus announcements among them). */
    void runPostedWork()
    {
        dispatchUntil ([]
                       { return false; },
                       100);
    }

    std::unique_ptr<HostWindow> window;
    juce::int64 time = juce::Time::currentTimeMillis();
};

TEST_F (KeyboardAfterClick, TheOpenedValueBoxTakesTheTypingInEveryOrderOfFocusEvents)
{
    // L: the window loses the focus, G: it regains it, P/R: press and release on the value box,
    // _: the message loop runs in between.
    const char* orders[] = {
        "LPRG",  // a quick click: the release opens the field before the focus comes back
        "LPR_G", // the same with the loop running before the focus comes back
        "LPGR",  // a held click: the focus comes back before the release
        "PR",    // no window manager moving the focus
    };
    struct Holder
    {
        const char* name;
        std::function<juce::Component&()> component;
    };
    const Holder holders[] = {
        {"the editor", [this]() -> juce::Component&
         { return *editor; }},
        {"a button", [this]() -> juce::Component&
         { return editor->brandButton; }},
        {"another value box", [this]() -> juce::Component&
         { return valueBox (2); }},
    };

    float typed = 2.0f;
    for (const auto& holder : holders)
        for (const auto* order : orders)
        {
            SCOPED_TRACE (juce::String (order) + " with the keyboard on " + holder.name + " before the click");
            holder.component().grabKeyboardFocus();
            ASSERT_TRUE (holder.component().hasKeyboardFocus (false));

            auto& box = valueBox (1);
            for (const auto* step = order; *step != 0; ++step)
            {
                switch (*step)
                {
                    case 'L':
                        peer().handleFocusLoss();
                        break;
                    case 'G':
                        peer().handleFocusGain();
                        break;
                    case 'P':
                        mouse (box, true);
                        break;
                    case 'R':
                        mouse (box, false);
                        break;
                    default:
                        runPostedWork();
                        break;
                }
            }
            runPostedWork();

            ASSERT_TRUE (box.isBeingEdited());
            EXPECT_TRUE (box.getCurrentTextEditor()->hasKeyboardFocus (false));

            typed += 0.5f;
            type (juce::String (typed, 1));
            EXPECT_EQ (parameter ("decay").getCurrentValueAsText(), juce::String (typed, 2) + " s");
            EXPECT_FALSE (box.isBeingEdited());

            // The next order starts from a closed box whatever this one left.
            box.hideEditor (true);
            runPostedWork();
        }
}

TEST_F (KeyboardAfterClick, AClickThatAnotherCallToTheServerReadInStillOpensTheValueBox)
{
    // The framework handles what the X server sends once the connection's socket turns readable.
    // Any call that waits for the server's answer (the framework's and the editor's, from timers
    // and posted work) reads in every event that came before the answer; those then wait in
    // Xlib's queue for the socket to turn readable again. Here nothing comes after the click, as
    // when the pointer rests after a tap on a touchpad, once the editor has stopped painting.
    dispatchUntil ([]
                   { return false; },
                   600); // past the editor's first ticks, in which it fits itself
    auto& box = valueBox (1);
    const auto centre = peer().getComponent().getLocalPoint (&box, box.getLocalBounds().getCentre()).toFloat() * (float) peer().getPlatformScaleFactor();
    ASSERT_TRUE (sendClickThroughServer ((unsigned long) peer().getNativeHandle(), juce::roundToInt (centre.x), juce::roundToInt (centre.y)));

    ASSERT_FALSE (box.isBeingEdited());
    peer().isFocused(); // one question to the server: it reads the press and the release in

    EXPECT_TRUE (dispatchUntil ([&]
                                { return box.isBeingEdited(); },
                                1000))
        << "the click is still waiting in the framework's queue";
}

TEST_F (KeyboardAfterClick, UndoKeysStayWithTheFieldAndTheEditorKeepsTheKeyboardWhenUndoGoesDim)
{
    // An undoable step: DECAY typed.
    mouse (valueBox (1), true);
    mouse (valueBox (1), false);
    type ("4");
    ASSERT_EQ (parameter ("decay").getCurrentValueAsText(), "4.00 s");

    // Ctrl+Z in an open field with nothing to undo there does not step the parameters.
    mouse (valueBox (7), true);
    mouse (valueBox (7), false);
    ASSERT_TRUE (valueBox (7).isBeingEdited());
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::commandModifier);
    EXPECT_TRUE (peer().handleKeyPress (juce::KeyPress ('Z', ctrl, 0)));
    EXPECT_TRUE (peer().handleKeyPress (juce::KeyPress ('Y', ctrl, 0)));
    EXPECT_EQ (parameter ("decay").getCurrentValueAsText(), "4.00 s");
    peer().handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    runPostedWork();
    ASSERT_FALSE (valueBox (7).isBeingEdited());

    // UNDO holds the keyboard and goes dim once its history is used up: keys still reach the editor.
    tick();
    ASSERT_TRUE (editor->undoButton.isEnabled());
    editor->undoButton.grabKeyboardFocus();
    EXPECT_TRUE (peer().handleKeyPress (juce::KeyPress ('Z', ctrl, 0)));
    EXPECT_EQ (parameter ("decay").getCurrentValueAsText(), "1.80 s");
    tick();
    ASSERT_FALSE (editor->undoButton.isEnabled());
    runPostedWork();
    EXPECT_TRUE (editor->hasKeyboardFocus (true));
    EXPECT_TRUE (peer().handleKeyPress (juce::KeyPress ('Y', ctrl, 0)));
    EXPECT_EQ (parameter ("decay").getCurrentValueAsText(), "4.00 s");
}
} // namespace
