// The update check as the editor shows it: the dialog over the window, Update, Skip and Later,
// the settings on the processor's tree, and checks that are slow or never answer.
#include "EditorTestSupport.h"
#include "LoopbackServer.h"
#include "UpdateEditorSupport.h"
#include "UpdateTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Builds the dialog's expected heading with the running version fixed at 1.0.0 and three spaces
// after the name: "1.2.0" gives "VELMOR ZOZI   v1.0.0 → v1.2.0".
juce::String versionLineFor (const juce::String& version)
{
    return juce::String::fromUTF8 ("VELMOR ZOZI   v1.0.0 → v") + version;
}

// Holds the loopback server and one settings tree that outlives each editor a test opens, so a
// choice made in one editor can be checked in the next.
class UpdateDialogInEditor : public testing::Test
{
protected:
    // The lambda holds a copy of the ValueTree handle, which shares its data with `tree`, so
    // properties the editor writes show up on the caller's tree. The processor is the fixture's
    // own, but the settings come only from `tree`.
    std::unique_ptr<UpdateTestEditor> openEditor (juce::ValueTree tree)
    {
        return std::make_unique<UpdateTestEditor> (processor, scratch.folder, [tree]
                                                   { return tree; });
    }

    // Unlike openEditor, the lambda reads `owner.parameters.state` each time it is called, so it
    // follows a tree that setStateInformation has replaced.
    std::unique_ptr<UpdateTestEditor> openProcessorEditor (VelmorVerbAudioProcessor& owner)
    {
        return std::make_unique<UpdateTestEditor> (owner, scratch.folder, [&owner]
                                                   { return owner.parameters.state; });
    }

    /** Lets the editor's check finish and the editor poll it once. */
    static void awaitCheck (UpdateTestEditor& editor)
    {
        // When the check is switched off the checker has no shared check, so there is nothing to
        // wait for and only the poll below runs.
        if (auto shared = editor.getUpdateChecker().getShared())
        {
            // An ASSERT in a helper returns only from the helper, not from the test. The braces
            // keep the macro from pairing with a following else.
            ASSERT_TRUE (UpdateTest::waitForOutcome (shared));
        }
        editor.refreshUpdateDialog();
    }

    static void click (juce::Button& button, VelmorScaledEditor& editor)
    {
        button.triggerClick(); // delivered through the message loop, as a real click is
        // Waits for the dialog to remove itself. Use this only for buttons that close it (Skip and
        // Later): Update keeps the dialog, so its test calls onUpdate directly.
        ASSERT_TRUE (dispatchUntil ([&]
                                    { return editor.getUpdateDialog() == nullptr; }));
    }

    LoopbackServer server;
    VelmorVerbAudioProcessor processor;
    TemporaryFolder scratch;
    // Starts with no properties; the Later test relies on that to show that nothing was written.
    juce::ValueTree settings{"PARAMS"};
};
} // namespace

// Trace: the feed names 1.2.0, newer than 1.0.0, so it is offered. Skip stores "1.2.0", and a
// later feed naming 1.2.1 is offered again.
TEST_F (UpdateDialogInEditor, SkippingAVersionKeepsItAwayUntilANewerOneIsOffered)
{
    server.setRoute ("/latest.json", UpdateTest::feed ("1.2.0", "Faster."));
    UpdateRegistry registry (server.urlFor ("/latest.json"));
    ScopedUpdateServices services (registry);

    auto editor = openEditor (settings);
    awaitCheck (*editor);
    auto* dialog = editor->getUpdateDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getVersionLine().getText(), versionLineFor ("1.2.0"));
    EXPECT_EQ (dialog->getNotesBox().getText(), "Faster.");

    // Over the whole window, unscaled, in front of the canvas (only the corner resizer, which
    // always stays on top, lies above it).
    EXPECT_EQ (dialog->getParentComponent(), editor.get());
    EXPECT_EQ (dialog->getBounds(), editor->getLocalBounds());
    // A higher child index means the dialog is painted over the canvas and receives its clicks
    // first.
    EXPECT_GT (editor->getIndexOfChildComponent (dialog), editor->getIndexOfChildComponent (&editor->getCanvas()));
    // Each child above the dialog must be one kept always on top, such as the corner resizer.
    for (auto* child : editor->getChildren())
    {
        if (editor->getIndexOfChildComponent (child) > editor->getIndexOfChildComponent (dialog))
        {
            EXPECT_TRUE (child->isAlwaysOnTop());
        }
    }
    EXPECT_TRUE (dialog->isVisible());

    // Polling again keeps the same dialog.
    editor->refreshUpdateDialog();
    EXPECT_EQ (editor->getUpdateDialog(), dialog);

    click (dialog->getSkipButton(), *editor);
    EXPECT_EQ (settings["updateDismissed"].toString(), "1.2.0");
    editor->refreshUpdateDialog();
    EXPECT_EQ (editor->getUpdateDialog(), nullptr);

    // The next editor shares the finished check and does not offer the skipped version either.
    editor = openEditor (settings);
    awaitCheck (*editor);
    EXPECT_EQ (editor->getUpdateDialog(), nullptr);
    // Two editors, one request: the second one reused the registry's finished check instead of
    // fetching again.
    EXPECT_EQ (server.requestsFor ("/latest.json"), 1);
    editor.reset();

    // A newer release is offered again, and the skipped version stays recorded until it is skipped.
    server.setRoute ("/next.json", UpdateTest::feed ("1.2.1", "Even faster."));
    // A new registry on another route, because the first one would hand back its finished 1.2.0
    // result.
    UpdateRegistry nextRegistry (server.urlFor ("/next.json"));
    ScopedUpdateServices nextServices (nextRegistry);
    editor = openEditor (settings);
    awaitCheck (*editor);
    ASSERT_NE (editor->getUpdateDialog(), nullptr);
    EXPECT_EQ (editor->getUpdateDialog()->getVersionLine().getText(), versionLineFor ("1.2.1"));
    EXPECT_EQ (settings["updateDismissed"].toString(), "1.2.0");
}

TEST_F (UpdateDialogInEditor, LaterClosesTheDialogForThisEditorsLifetimeOnly)
{
    UpdateRegistry registry (server.urlFor ("/latest.json"));
    // The test variable makes the check offer 1.0.1 without fetching anything, which is why the
    // request count at the end stays 0.
    ScopedUpdateServices services (registry, {{"VELMOR_UPDATE_TEST", "1.0.1"}});

    auto editor = openEditor (settings);
    editor->refreshUpdateDialog();
    ASSERT_NE (editor->getUpdateDialog(), nullptr);
    EXPECT_EQ (editor->getUpdateDialog()->getVersionLine().getText(), versionLineFor ("1.0.1"));
    EXPECT_EQ (editor->getUpdateDialog()->getNotes(), UpdateChecker::defaultTestNotes());

    click (editor->getUpdateDialog()->getLaterButton(), *editor);
    // Several timer ticks show that polling does not bring a dialog closed with Later back.
    for (int tick = 0; tick < 3; ++tick)
        editor->timerCallback();
    EXPECT_EQ (editor->getUpdateDialog(), nullptr);
    EXPECT_EQ (settings.getNumProperties(), 0); // Later writes nothing

    // Escape is Later too.
    editor = openEditor (settings);
    editor->refreshUpdateDialog();
    ASSERT_NE (editor->getUpdateDialog(), nullptr);
    EXPECT_TRUE (editor->getUpdateDialog()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    editor->refreshUpdateDialog();
    EXPECT_EQ (editor->getUpdateDialog(), nullptr);

    // The next editor offers the version again.
    editor = openEditor (settings);
    editor->refreshUpdateDialog();
    EXPECT_NE (editor->getUpdateDialog(), nullptr);
    EXPECT_EQ (server.totalRequests(), 0);
}

TEST_F (UpdateDialogInEditor, NothingIsOfferedWithoutANewerVersion)
{
    struct Case
    {
        const char* name;
        std::map<std::string, juce::String> variables;
        juce::var dismissed;
    };
    // Each case leaves nothing newer to offer: 1.0.0 is the running version, 0.9.9 is older, 1.0.1
    // matches the skipped one, and the feed names 1.0.0.
    const Case cases[] = {
        {"test mode, own version", {{"VELMOR_UPDATE_TEST", "1.0.0"}}, {}},
        {"test mode, older version", {{"VELMOR_UPDATE_TEST", "0.9.9"}}, {}},
        {"skipped exactly", {{"VELMOR_UPDATE_TEST", "1.0.1"}}, "1.0.1"},
        {"feed names the own version", {}, {}},
    };

    server.setRoute ("/latest.json", UpdateTest::feed ("1.0.0"));
    for (const auto& c : cases)
    {
        UpdateRegistry registry (server.urlFor ("/latest.json"));
        ScopedUpdateServices services (registry, c.variables);
        juce::ValueTree tree ("PARAMS");
        if (!c.dismissed.isVoid())
            tree.setProperty ("updateDismissed", c.dismissed, nullptr);

        auto editor = openEditor (tree);
        awaitCheck (*editor);
        EXPECT_EQ (editor->getUpdateDialog(), nullptr) << c.name;
    }

    // The skipped version is compared as written.
    EXPECT_TRUE (VelmorScaledEditor::shouldOfferUpdate ({true, "1.0.1-RC", {}, {}}, "1.0.1-rc", false));
    // An available result with an empty version is never offered.
    EXPECT_FALSE (VelmorScaledEditor::shouldOfferUpdate ({true, "", {}, {}}, "x", false));
    // With the last argument true, even an available 1.0.1 with nothing skipped is not offered.
    EXPECT_FALSE (VelmorScaledEditor::shouldOfferUpdate ({true, "1.0.1", {}, {}}, "", true));
}

TEST_F (UpdateDialogInEditor, UpdateOpensOnlyAWebPageAndKeepsTheDialog)
{
    struct Case
    {
        const char* name;
        juce::String url;
        bool opened;
    };
    // Only the https address is expected to reach openPage; every other address must be rejected
    // before it does.
    const Case cases[] = {
        {"https page", "https://orvik.example/get/1.3.0", true},
        {"empty address", "", false},
        {"script", "javascript:alert(1)", false},
        {"local file", "file:///etc/passwd", false},
        {"shell text", "https://orvik.example/$(reboot)", false},
    };

    for (const auto& c : cases)
    {
        // Each case gets its own route, for example "/empty-address.json", and so its own registry
        // and a fresh check.
        const juce::String path = "/" + juce::String (c.name).replaceCharacter (' ', '-') + ".json";
        server.setRoute (path, UpdateTest::feed ("1.3.0", "N", c.url));
        UpdateRegistry registry (server.urlFor (path));
        ScopedUpdateServices services (registry);

        auto editor = openEditor (settings);
        awaitCheck (*editor);
        auto* dialog = editor->getUpdateDialog();
        ASSERT_NE (dialog, nullptr) << c.name;
        ASSERT_TRUE (dialog->onUpdate) << c.name;
        dialog->onUpdate();

        // The services record url.toString (true), so an opened page must come back exactly as the
        // feed wrote it.
        EXPECT_EQ (services.openedPages, c.opened ? juce::StringArray (c.url) : juce::StringArray()) << c.name;
        editor->refreshUpdateDialog();
        // Update leaves the same dialog up, whether or not a page was opened.
        EXPECT_EQ (editor->getUpdateDialog(), dialog) << c.name;
    }
}
