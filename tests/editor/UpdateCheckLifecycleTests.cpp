// The update check across the editor's life and the plug-in's state: switches that travel with a
// saved project, checks that answer late or never, and the picture of the dialog in the editor.
#include "EditorTestSupport.h"
#include "LoopbackServer.h"
#include "UpdateEditorSupport.h"
#include "UpdateTestSupport.h"

#include <gtest/gtest.h>

namespace
{
juce::MemoryBlock stateOf (VelmorVerbAudioProcessor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}

class UpdateCheckLifecycle : public testing::Test
{
protected:
    std::unique_ptr<UpdateTestEditor> openEditor (VelmorVerbAudioProcessor& owner)
    {
        return std::make_unique<UpdateTestEditor> (owner, scratch.folder, [&owner]
                                                   { return owner.parameters.state; });
    }

    /** Requests for `path` are read and never answered, until the server releases them. */
    void serveSilently (const juce::String& path)
    {
        LoopbackServer::Response silent;
        silent.neverAnswer = true;
        server.setRoute (path, silent);
    }

    LoopbackServer server;
    TemporaryFolder scratch;
};
} // namespace

TEST_F (UpdateCheckLifecycle, SwitchesSurviveASaveAndRestoreIntoAFreshInstance)
{
    server.setRoute ("/latest.json", UpdateTest::feed ("1.2.0"));

    VelmorVerbAudioProcessor original;
    {
        UpdateRegistry registry (server.urlFor ("/latest.json"));
        ScopedUpdateServices services (registry);
        auto editor = openEditor (original);
        ASSERT_TRUE (UpdateTest::waitForOutcome (editor->getUpdateChecker().getShared()));
        editor->refreshUpdateDialog();
        ASSERT_NE (editor->getUpdateDialog(), nullptr);
        editor->getUpdateDialog()->onSkip();
        EXPECT_EQ (editor->getUpdateDialog(), nullptr);
    }
    EXPECT_EQ (original.parameters.state["updateDismissed"].toString(), "1.2.0");
    EXPECT_FALSE (original.undoManager.canUndo()); // a setting, not an edit of the sound
    const auto skippedOnly = stateOf (original);

    original.parameters.state.setProperty ("updateCheckOff", true, nullptr);
    const auto switchedOff = stateOf (original);

    // Switched off: the restored instance's editor starts no check at all.
    {
        VelmorVerbAudioProcessor restored;
        restored.setStateInformation (switchedOff.getData(), (int) switchedOff.getSize());
        EXPECT_TRUE ((bool) restored.parameters.state["updateCheckOff"]);
        EXPECT_EQ (restored.parameters.state["updateDismissed"].toString(), "1.2.0");

        UpdateRegistry registry (server.urlFor ("/latest.json"));
        ScopedUpdateServices services (registry, {{"VELMOR_UPDATE_TEST", "1.0.1"}});
        auto editor = openEditor (restored);
        EXPECT_EQ (editor->getUpdateChecker().getShared(), nullptr);
        EXPECT_FALSE (editor->getUpdateChecker().isTestMode()); // not even the test mode
        editor->refreshUpdateDialog();
        EXPECT_EQ (editor->getUpdateDialog(), nullptr);
        EXPECT_EQ (registry.getNumWorkers(), 0);
    }

    // Only the skip: the check runs again, and still does not offer the skipped version.
    {
        VelmorVerbAudioProcessor restored;
        restored.setStateInformation (skippedOnly.getData(), (int) skippedOnly.getSize());
        EXPECT_FALSE (restored.parameters.state.hasProperty ("updateCheckOff"));

        UpdateRegistry registry (server.urlFor ("/latest.json"));
        ScopedUpdateServices services (registry);
        auto editor = openEditor (restored);
        ASSERT_TRUE (UpdateTest::waitForOutcome (editor->getUpdateChecker().getShared()));
        EXPECT_TRUE (editor->getUpdateChecker().getResult().available);
        editor->refreshUpdateDialog();
        EXPECT_EQ (editor->getUpdateDialog(), nullptr);
    }
    EXPECT_EQ (server.requestsFor ("/latest.json"), 2);
}

TEST_F (UpdateCheckLifecycle, AnyTextStoredForTheSwitchReadsWithoutOverflow)
{
    // A project from elsewhere may hold anything in the switch; digits beyond the int range
    // overflowed the framework's own reading of it.
    const struct
    {
        const char* stored;
        bool off;
    } cases[] = {
        {"1", true}, {"0", false}, {"-2147483648", true}, {"99999999999999999999", true}, {"1e999999999", true}, {"0.4", false}, {"junk", false}, {"", false},
    };

    VelmorVerbAudioProcessor original;
    const auto saved = stateOf (original);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        auto* settings = xml != nullptr ? xml->getChildByName (original.parameters.state.getType()) : nullptr;
        ASSERT_NE (settings, nullptr);
        settings->setAttribute ("updateCheckOff", c.stored);
        juce::MemoryBlock edited;
        juce::AudioProcessor::copyXmlToBinary (*xml, edited);

        VelmorVerbAudioProcessor restored;
        restored.setStateInformation (edited.getData(), (int) edited.getSize());
        EXPECT_EQ (VelmorScaledEditor::isUpdateCheckOff (restored.parameters.state), c.off);

        UpdateRegistry registry (server.urlFor ("/latest.json"));
        ScopedUpdateServices services (registry, {{"VELMOR_UPDATE_TEST", "1.0.1"}});
        auto editor = openEditor (restored);
        EXPECT_EQ (editor->getUpdateChecker().isTestMode(), !c.off); // the check starts (in its test mode) unless off
    }
}

TEST_F (UpdateCheckLifecycle, SkipAfterTheHostRestoredAStateLandsOnTheRestoredTree)
{
    VelmorVerbAudioProcessor other;
    const auto project = stateOf (other);

    VelmorVerbAudioProcessor processor;
    UpdateRegistry registry (server.urlFor ("/latest.json"));
    ScopedUpdateServices services (registry, {{"VELMOR_UPDATE_TEST", "1.0.1"}});
    auto editor = openEditor (processor);
    editor->refreshUpdateDialog();
    ASSERT_NE (editor->getUpdateDialog(), nullptr);

    // The host loads a project while the dialog is up: the processor's tree is a new one now.
    const auto before = processor.parameters.state;
    processor.setStateInformation (project.getData(), (int) project.getSize());
    ASSERT_FALSE (processor.parameters.state == before);

    editor->getUpdateDialog()->onSkip();
    EXPECT_EQ (processor.parameters.state["updateDismissed"].toString(), "1.0.1");
    editor->refreshUpdateDialog();
    EXPECT_EQ (editor->getUpdateDialog(), nullptr);
    const auto saved = stateOf (processor);
    VelmorVerbAudioProcessor reopened;
    reopened.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (reopened.parameters.state["updateDismissed"].toString(), "1.0.1");
}

TEST_F (UpdateCheckLifecycle, AnEditorOpenedWhileTheCheckRunsShowsTheDialogOnceTheResultArrives)
{
    // The server answers one connection at a time: while it holds a silent one, the editor's
    // request waits in its queue, and the check stays running for as long as the test wants.
    serveSilently ("/hold");
    server.setRoute ("/latest.json", UpdateTest::feed ("1.5.0", "Late news."));
    UpdateRegistry holdRegistry (server.urlFor ("/hold"));
    ASSERT_NE (holdRegistry.acquire(), nullptr);
    ASSERT_TRUE (server.waitForSilentRequest (10000));

    VelmorVerbAudioProcessor processor;
    UpdateRegistry registry (server.urlFor ("/latest.json"));
    ScopedUpdateServices services (registry);
    auto editor = openEditor (processor);
    const auto shared = editor->getUpdateChecker().getShared();
    ASSERT_NE (shared, nullptr);

    for (int tick = 0; tick < 3; ++tick)
        editor->timerCallback();
    EXPECT_EQ (shared->state.load(), UpdateChecker::Shared::running);
    EXPECT_EQ (editor->getUpdateDialog(), nullptr);

    // The editor's own timer picks the result up.
    server.releaseSilent();
    ASSERT_TRUE (dispatchUntil ([&]
                                { return editor->getUpdateDialog() != nullptr; },
                                10000));
    EXPECT_EQ (editor->getUpdateDialog()->getVersionLine().getText(), juce::String::fromUTF8 ("VELMOR ZOZI   v1.0.0 → v1.5.0"));
    EXPECT_EQ (editor->getUpdateDialog()->getNotesBox().getText(), "Late news.");
    EXPECT_EQ (server.requestsFor ("/latest.json"), 1);
}

TEST_F (UpdateCheckLifecycle, ClosingTheEditorDoesNotWaitForAServerThatNeverAnswers)
{
    serveSilently ("/latest.json");

    VelmorVerbAudioProcessor processor;
    UpdateRegistry registry (server.urlFor ("/latest.json"));
    ScopedUpdateServices services (registry);
    auto editor = openEditor (processor);
    const auto shared = editor->getUpdateChecker().getShared();
    ASSERT_NE (shared, nullptr);
    ASSERT_TRUE (server.waitForSilentRequest (10000));

    const auto startMs = juce::Time::getMillisecondCounterHiRes();
    editor.reset();
    const auto closeMs = juce::Time::getMillisecondCounterHiRes() - startMs;
    std::cout << "closing the editor took " << closeMs << " ms\n";

    // The worker is still waiting on the server: closing the editor did not wait for it. It
    // keeps its share of the check, which the next editor would reuse.
    EXPECT_EQ (shared->state.load(), UpdateChecker::Shared::running);
    EXPECT_EQ (registry.getNumWorkers(), 1);

    // Unloading the module cancels the read. The network call notices on its next wake-up,
    // which on Linux comes from the network library's own timer, about as long as the budget:
    // the worker is either waited for or left running with the module pinned, never both.
    const auto shutdownStartMs = juce::Time::getMillisecondCounterHiRes();
    const auto report = registry.shutdown();
    EXPECT_EQ (report.finished + report.abandoned, 1);
    EXPECT_EQ (report.modulePinned, report.abandoned > 0);

    // Either way the cancelled check ends as a failure well before the network call would
    // have given up on its own after the connection timeout.
    ASSERT_TRUE (UpdateTest::waitForOutcome (shared, UpdateRegistry::connectionTimeoutMs - 1000));
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - shutdownStartMs, UpdateRegistry::connectionTimeoutMs - 1000.0);
    EXPECT_EQ (shared->state.load(), UpdateChecker::Shared::failed);
    server.releaseSilent();
}

TEST_F (UpdateCheckLifecycle, PictureOfTheEditorWithTheDialog)
{
    VelmorVerbAudioProcessor processor;
    UpdateRegistry registry (server.urlFor ("/latest.json"));
    ScopedUpdateServices services (registry, {{"VELMOR_UPDATE_TEST", "1.0.1"}});
    auto editor = openEditor (processor);
    ASSERT_EQ (editor->getWidth(), 765);
    editor->applyScale();
    editor->refreshUpdateDialog();
    ASSERT_NE (editor->getUpdateDialog(), nullptr);

    const auto image = EditorTest::render (*editor);
    EditorTest::savePicture (image, "editor-update-dialog-765x408");
    const auto layout = VelmorUpdateDialog::layoutFor (765, 408);
    EXPECT_GT (EditorTest::countPixels (image, juce::Colour (0xff1b2130), 4, layout.card), layout.card.getWidth() * layout.card.getHeight() / 3);
    // The framework's buttons draw their colour slightly desaturated.
    const auto updateBlue = juce::Colour (0xff5aa0ff).withMultipliedSaturation (0.9f);
    EXPECT_GT (EditorTest::countPixels (image, updateBlue, 4, layout.updateButton), layout.updateButton.getWidth() * layout.updateButton.getHeight() / 2);
    // The canvas's blue panel shows through the backdrop, dimmed, beside the card.
    EXPECT_EQ (EditorTest::countPixels (image, juce::Colour (0xFF4A90E2), 8), 0);

    // The dialog follows the window, unscaled.
    editor->setSize (1035, 552);
    EXPECT_EQ (editor->getUpdateDialog()->getBounds(), editor->getLocalBounds());
    EditorTest::savePicture (EditorTest::render (*editor), "editor-update-dialog-1035x552");
}

// The check offers a version only when it is newer than the one running. Hosts learn the running
// version from the plug-in's own description: the two must be one number, or a release would offer
// its users the version they already have.
TEST (UpdateCheckVersion, IsTheVersionThePlugInReportsToHosts)
{
    EXPECT_STREQ (UpdateChecker::currentVersion, JucePlugin_VersionString);
}
