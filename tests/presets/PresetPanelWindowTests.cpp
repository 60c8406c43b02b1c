// Keyboard and screen-reader access need a real window: the framework gives a component an
// accessibility handler and the keyboard focus only while it is on screen.
#include "PanelTestSupport.h"

#include "WindowManagerCheck.h"

using namespace PanelTest;

namespace
{
// Each test here runs with the panel as a window of its own on the desktop; tests skip rather than
// fail on a machine with no window manager.
struct PanelInWindow : PanelFixture
{
    void SetUp() override
    {
        if (!windowManagerIsRunning())
            GTEST_SKIP() << "needs a window manager (scripts/with-window-manager.sh)";

        panel.show();
        // Style flags 0 give the panel a plain native window (a peer); show() comes first so the
        // panel is visible once it is on the desktop.
        panel.addToDesktop (0);
        ASSERT_TRUE (panel.isShowing());
    }

    // Sends the key through the native peer, as the window system would, so it reaches whichever
    // component holds the keyboard focus rather than the panel itself.
    void press (int keyCode)
    {
        auto* peer = panel.getPeer();
        // In this void helper a failed assertion returns from press only; the test goes on and
        // fails on its next check.
        ASSERT_NE (peer, nullptr);
        peer->handleKeyPress (juce::KeyPress (keyCode));
    }
};
} // namespace

TEST_F (PanelInWindow, EachCardIsAButtonTitledWithThePresetName)
{
    // A non-ASCII name checks that the title survives the round trip through UTF-8 from store to
    // card to accessibility handler.
    ASSERT_TRUE (store.saveCurrent (juce::String::fromUTF8 (u8"静かな部屋")));
    chooseCategory ("My Presets");

    // The saved preset comes first and the save card last.
    const juce::StringArray expected{juce::String::fromUTF8 (u8"静かな部屋"), "+ Save Current"};
    ASSERT_EQ (cardTitles(), expected);
    for (int i = 0; i < expected.size(); ++i)
    {
        // The handler is there only because the panel is on screen, so a null here means the
        // window did not come up.
        auto* handler = card (i).getAccessibilityHandler();
        ASSERT_NE (handler, nullptr) << i;
        EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::button);
        EXPECT_EQ (handler->getTitle(), expected[i]);
    }

    // A screen reader's press chooses the card like a click.
    card (0).getAccessibilityHandler()->getActions().invoke (juce::AccessibilityActionType::press);
    // Exactly one user preset is loaded, by name, and nothing more.
    EXPECT_EQ (loadedUser, juce::StringArray{expected[0]});
}

TEST_F (PanelInWindow, TabMovesThroughTheCardsAndReturnChoosesTheFocusedOne)
{
    chooseCategory ("Vocal");
    // The window manager gives the new window the focus a moment after it is mapped.
    ASSERT_TRUE (dispatchUntil ([this]
                                {
                                    card (0).grabKeyboardFocus();
                                    return card (0).hasKeyboardFocus (false); },
                                10000));

    // Tab follows the panel's focus order: card 0, then 1, then 2.
    press (juce::KeyPress::tabKey);
    EXPECT_TRUE (card (1).hasKeyboardFocus (false));
    press (juce::KeyPress::tabKey);
    EXPECT_TRUE (card (2).hasKeyboardFocus (false));

    // The focused card shows a ring; a card without focus does not.
    const auto ring = juce::Colour (0xff4a90e2);
    // Counts exact matches of the ring colour along the row five pixels above the bottom of the
    // rendered card; there is no tolerance, so antialiased edges do not count.
    const auto ringPixels = [&ring] (juce::Component& c)
    {
        const auto image = render (c);
        int count = 0;
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt (x, image.getHeight() - 5) == ring ? 1 : 0;
        return count;
    };
    // The focused card must show more than 20 ring pixels; card 1, which has just lost the focus,
    // must show none.
    EXPECT_GT (ringPixels (card (2)), 20);
    EXPECT_EQ (ringPixels (card (1)), 0);

    // Return chooses the focused card; choosing a preset also hides the panel.
    press (juce::KeyPress::returnKey);
    EXPECT_EQ (loadedFactory, std::vector<int>{3});
    EXPECT_FALSE (panel.isVisible());
}

TEST_F (PanelInWindow, TheSaveFailureAlertIsAWarningWithOneButton)
{
    // The alert is a desktop window of its own, so it is found among the desktop's top-level
    // components, not among the panel's children.
    const auto findAlert = []() -> juce::AlertWindow*
    {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)))
                return alert;
        return nullptr;
    };

    // Both languages run in turn; SCOPED_TRACE labels any failure with the language.
    for (const auto english : {true, false})
    {
        SCOPED_TRACE (english ? "English" : "Japanese");
        showSaveFailedAlert (english);
        // The alert comes up asynchronously, so messages are pumped until it shows.
        ASSERT_TRUE (dispatchUntil ([&]
                                    { return findAlert() != nullptr; }));

        auto* alert = findAlert();
        EXPECT_EQ (alert->getName(), english ? juce::String ("Could not save presets")
                                             : juce::String::fromUTF8 (u8"プリセットを保存できませんでした"));
        EXPECT_EQ (alert->getAlertType(), juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (alert->getNumButtons(), 1);

        // Dismissed, the alert goes away by itself.
        alert->exitModalState (0);
        ASSERT_TRUE (dispatchUntil ([&]
                                    { return findAlert() == nullptr; }));
    }
}
