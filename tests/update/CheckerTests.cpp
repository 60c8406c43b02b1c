/*
 * Tests UpdateChecker against a LoopbackServer that serves the feed and counts requests. A test
 * version variable in the injected environment turns on a test mode that answers at once from the
 * variables, with no worker and no request, while an empty one means a real check. Checkers built
 * on one UpdateRegistry share one Shared state, so a later checker reuses an earlier one's result.
 */
#include "LoopbackServer.h"
#include "UpdateTestSupport.h"
#include "update/DownloadPage.h"

#include <gtest/gtest.h>

TEST (UpdateChecker, TestModeShowsTheGivenVersionWithoutTheNetwork)
{
    struct Case
    {
        const char* name;
        std::map<std::string, juce::String> variables;
        bool available;
        juce::String notes;
    };
    const auto defaultNotes = UpdateChecker::defaultTestNotes();
    // Each case's VELMOR_UPDATE_TEST comes back as the offered version; the three version cases
    // show it is compared with a built version equal to 1.0.0. An unset notes variable gives the
    // default notes, a set but empty one gives empty notes.
    const Case cases[] = {
        {"newer, default notes", {{"VELMOR_UPDATE_TEST", "1.0.1"}}, true, defaultNotes},
        {"same version", {{"VELMOR_UPDATE_TEST", "1.0.0"}}, false, defaultNotes},
        {"older version", {{"VELMOR_UPDATE_TEST", "0.9"}}, false, defaultNotes},
        {"newer, own notes", {{"VELMOR_UPDATE_TEST", "1.0.1"}, {"VELMOR_UPDATE_TEST_NOTES", juce::String::fromUTF8 ("・新しい残響")}}, true, juce::String::fromUTF8 ("・新しい残響")},
        {"notes set but empty", {{"VELMOR_UPDATE_TEST", "1.0.1"}, {"VELMOR_UPDATE_TEST_NOTES", ""}}, true, ""},
    };

    LoopbackServer server;
    ASSERT_TRUE (server.isListening());
    for (const auto& c : cases)
    {
        // A fresh registry per case, so shared state from an earlier case cannot answer the next.
        UpdateRegistry registry (server.urlFor ("/latest.json"));
        UpdateChecker checker (registry, UpdateTest::environment (c.variables));
        checker.start();

        // Read straight after start with no waiting: the test mode fills the result synchronously.
        const auto result = checker.getResult();
        EXPECT_TRUE (checker.isTestMode()) << c.name;
        EXPECT_EQ (result.available, c.available) << c.name;
        EXPECT_EQ (result.version, c.variables.at ("VELMOR_UPDATE_TEST")) << c.name;
        EXPECT_EQ (result.url, UpdateChecker::storePage()) << c.name;
        EXPECT_EQ (result.notes, c.notes) << c.name;
        EXPECT_EQ (checker.getShared(), nullptr) << c.name;
        EXPECT_EQ (registry.getNumWorkers(), 0) << c.name;
    }
    // No route was ever set; the test needs the server to have seen no request at all.
    EXPECT_EQ (server.totalRequests(), 0);
}

TEST (UpdateChecker, BuiltInAddressesAreSecureWebAddresses)
{
    EXPECT_TRUE (UpdateChecker::feedAddress().startsWith ("https://")) << UpdateChecker::feedAddress();
    EXPECT_TRUE (UpdateChecker::feedAddress().endsWith ("/latest.json")) << UpdateChecker::feedAddress();
    EXPECT_TRUE (UpdateChecker::storePage().startsWith ("https://")) << UpdateChecker::storePage();
    EXPECT_TRUE (velmor::isSafeDownloadPage (UpdateChecker::storePage())); // the test mode's Update button opens it
}

TEST (UpdateChecker, DefaultTestNotesAreTwoBulletedLines)
{
    EXPECT_EQ (UpdateChecker::defaultTestNotes(),
               juce::String::fromUTF8 ("・これは表示の確認用です（通信していません）\n・VELMOR_UPDATE_TEST を外せば出なくなります"));
}

TEST (UpdateChecker, AnEmptyTestVariableMeansARealCheck)
{
    LoopbackServer server;
    server.setRoute ("/latest.json", UpdateTest::feed ("1.3.0", "Real"));
    UpdateRegistry registry (server.urlFor ("/latest.json"));

    UpdateChecker checker (registry, UpdateTest::environment ({{"VELMOR_UPDATE_TEST", ""}, {"VELMOR_UPDATE_TEST_NOTES", "ignored"}}));
    EXPECT_FALSE (checker.getResult().available); // not started: nothing yet
    checker.start();
    // The real check finishes in the background; waitForOutcome blocks on the Shared state for up
    // to its default 20 s.
    ASSERT_TRUE (UpdateTest::waitForOutcome (checker.getShared()));

    EXPECT_FALSE (checker.isTestMode());
    EXPECT_TRUE (checker.getResult().available);
    EXPECT_EQ (checker.getResult().version, "1.3.0");
    EXPECT_EQ (checker.getResult().notes, "Real");

    checker.start(); // a second start does nothing
    // Exactly one fetch: the second start neither refetched nor began another check.
    EXPECT_EQ (server.requestsFor ("/latest.json"), 1);
}

TEST (UpdateChecker, EditorsOpenedOneAfterTheOtherShareOneRequest)
{
    LoopbackServer server;
    server.setRoute ("/latest.json", UpdateTest::feed ("1.2.0"));
    UpdateRegistry registry (server.urlFor ("/latest.json"));

    std::shared_ptr<UpdateChecker::Shared> first;
    {
        UpdateChecker checker (registry, UpdateTest::environment());
        checker.start();
        // The Shared pointer is kept past the checker's destruction so the test can wait on the
        // check the registry still holds.
        first = checker.getShared();
    } // the first editor closes while its check may still run
    ASSERT_TRUE (UpdateTest::waitForOutcome (first));

    UpdateChecker second (registry, UpdateTest::environment());
    second.start();
    // The second checker is handed the same Shared object and its result is already there, from
    // the single request.
    EXPECT_EQ (second.getShared(), first);
    EXPECT_EQ (second.getResult().version, "1.2.0");
    EXPECT_EQ (server.requestsFor ("/latest.json"), 1);
}
