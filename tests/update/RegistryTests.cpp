#include "LoopbackServer.h"
#include "ThreadNames.h"
#include "UpdateTestSupport.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <algorithm>

namespace
{
using Shared = UpdateChecker::Shared;

UpdateInfo resultOf (const std::shared_ptr<Shared>& shared)
{
    const juce::ScopedLock sl (shared->lock);
    return shared->info;
}

// One check of `url` by a registry of its own, run to its end.
std::shared_ptr<Shared> finishedCheck (const juce::String& url)
{
    UpdateRegistry registry (url);
    auto shared = registry.acquire();
    EXPECT_TRUE (UpdateTest::waitForOutcome (shared)) << url;
    return shared;
}

juce::String bodyOfSize (size_t bytes, const juce::String& version)
{
    // A valid feed whose notes make it `bytes` long: read whole, it would offer `version`.
    const auto frame = UpdateTest::feed (version, "#");
    return UpdateTest::feed (version, juce::String::repeatedString ("x", (int) (bytes - (size_t) frame.getNumBytesAsUTF8()) + 1));
}
} // namespace

TEST (UpdateRegistry, BodiesOfTheServerEndAsTheyShould)
{
    struct Case
    {
        const char* name;
        juce::String body;
        juce::int32 state;
        bool available;
    };
    const juce::String entry = R"("verb": { "free": { "version": "1.2.0", "url": "https://orvik.example/get", "notes": "N" } })";
    const Case cases[] = {
        {"valid feed", UpdateTest::feed ("1.2.0", juce::String::fromUTF8 ("・残響が自然に")), Shared::done, true},
        {"schema 3", R"({ "schema": 3, )" + entry + " }", Shared::done, false},
        {"no schema", "{ " + entry + " }", Shared::done, true},
        {"not JSON", "<html>Service Unavailable</html>", Shared::done, false},
        {"not newer", UpdateTest::feed ("1.0.0"), Shared::done, false},
        {"empty body", "", Shared::failed, false},
        {"just under the cut", bodyOfSize (60000, "1.2.0"), Shared::done, true},
        {"200 KiB", bodyOfSize (200 * 1024, "1.2.0"), Shared::done, false}, // cut, so no longer JSON
    };

    LoopbackServer server;
    ASSERT_TRUE (server.isListening());
    for (const auto& c : cases)
    {
        const juce::String path = "/" + juce::String (c.name).replaceCharacter (' ', '-') + ".json";
        server.setRoute (path, c.body);
        const auto shared = finishedCheck (server.urlFor (path));
        ASSERT_NE (shared, nullptr);
        EXPECT_EQ (shared->state.load(), c.state) << c.name;
        EXPECT_EQ (resultOf (shared).available, c.available) << c.name;
        EXPECT_EQ (server.requestsFor (path), 1) << c.name;
    }
}

TEST (UpdateRegistry, AValidFeedIsReadWhole)
{
    LoopbackServer server;
    const auto notes = juce::String::fromUTF8 ("・残響の尾が自然に\n・Faster graph");
    server.setRoute ("/latest.json", UpdateTest::feed ("1.4.2", notes, "https://orvik.example/get/1.4.2"));
    const auto info = resultOf (finishedCheck (server.urlFor ("/latest.json")));
    EXPECT_TRUE (info.available);
    EXPECT_EQ (info.version, "1.4.2");
    EXPECT_EQ (info.url, "https://orvik.example/get/1.4.2");
    EXPECT_EQ (info.notes, notes);

    const auto justUnder = bodyOfSize (60000, "1.2.0");
    server.setRoute ("/long.json", justUnder);
    EXPECT_EQ (resultOf (finishedCheck (server.urlFor ("/long.json"))).notes.length(), juce::JSON::parse (justUnder)["verb"]["free"]["notes"].toString().length());
}

TEST (UpdateRegistry, AFailedCheckIsRetriedAndAFinishedOneIsShared)
{
    LoopbackServer server;
    server.setRoute ("/latest.json", "");
    UpdateRegistry registry (server.urlFor ("/latest.json"));

    const auto failed = registry.acquire();
    ASSERT_TRUE (UpdateTest::waitForOutcome (failed));
    EXPECT_EQ (failed->state.load(), Shared::failed);
    EXPECT_EQ (UpdateRegistry::Worker (failed).getThreadName(), "VelmorUpdateCheck");

    server.setRoute ("/latest.json", UpdateTest::feed ("1.2.0"));
    const auto retried = registry.acquire();
    ASSERT_NE (retried, failed);
    ASSERT_TRUE (UpdateTest::waitForOutcome (retried));
    EXPECT_EQ (retried->state.load(), Shared::done);
    EXPECT_EQ (server.requestsFor ("/latest.json"), 2);

    EXPECT_EQ (registry.acquire(), retried);
    EXPECT_EQ (registry.acquire(), retried);
    EXPECT_EQ (server.requestsFor ("/latest.json"), 2);
    EXPECT_LE (registry.getNumWorkers(), 1); // finished workers are dropped by the next acquire
}

TEST (UpdateRegistry, NoServerMeansAFailedCheck)
{
    juce::String closedAddress;
    {
        LoopbackServer gone;
        closedAddress = gone.urlFor ("/latest.json");
    }
    const auto shared = finishedCheck (closedAddress);
    EXPECT_EQ (shared->state.load(), Shared::failed);
    EXPECT_FALSE (resultOf (shared).available);
}

TEST (UpdateRegistry, FollowsTwoRedirectsButNotThree)
{
    LoopbackServer server;
    server.setRoute ("/feed.json", UpdateTest::feed ("1.2.0"));
    server.setRedirect ("/a", "/feed.json");
    server.setRedirect ("/b", "/a");
    server.setRedirect ("/c", "/b");

    const auto followed = finishedCheck (server.urlFor ("/b"));
    EXPECT_EQ (followed->state.load(), Shared::done);
    EXPECT_TRUE (resultOf (followed).available);
    EXPECT_EQ (server.requestsFor ("/feed.json"), 1);

    const auto refused = finishedCheck (server.urlFor ("/c"));
    EXPECT_EQ (refused->state.load(), Shared::failed);
    EXPECT_FALSE (resultOf (refused).available);
    EXPECT_EQ (server.requestsFor ("/c"), 1);
    EXPECT_EQ (server.requestsFor ("/b"), 2);
    EXPECT_EQ (server.requestsFor ("/a"), 2);
    EXPECT_EQ (server.requestsFor ("/feed.json"), 1); // the third hop was never taken
}

namespace
{
// A registry whose check is stuck on a server that accepted the request and never answers.
struct StuckCheck
{
    StuckCheck()
    {
        LoopbackServer::Response silent;
        silent.neverAnswer = true;
        server.setRoute ("/latest.json", silent);
    }

    LoopbackServer server;
    UpdateRegistry registry{server.urlFor ("/latest.json")};
};
} // namespace

TEST (UpdateRegistry, ShutdownKeepsToItsBudget)
{
    StuckCheck stuck;
    const auto shared = stuck.registry.acquire();
    ASSERT_NE (shared, nullptr);
    ASSERT_TRUE (stuck.server.waitForSilentRequest (10000));
    EXPECT_EQ (stuck.registry.acquire(), shared); // a second editor joins the running check
    EXPECT_EQ (stuck.server.requestsFor ("/latest.json"), 1);

    // While it waits, the system shows the worker by the first 15 bytes of its name.
    const auto names = threadNamesOfThisProcess();
    EXPECT_EQ (std::count (names.begin(), names.end(), "VelmorUpdateChe"), 1);

    const auto startMs = juce::Time::getMillisecondCounterHiRes();
    const auto report = stuck.registry.shutdown();
    const auto elapsedMs = juce::Time::getMillisecondCounterHiRes() - startMs;

    // Cancelled, the network call returns after a while of its own; the host must not wait
    // longer than the budget for it (the margin is for a loaded machine: the point is that
    // the 4 s connection timeout is not waited for).
    EXPECT_LT (elapsedMs, UpdateRegistry::shutdownBudgetMs + 800.0);
    EXPECT_EQ (report.finished + report.abandoned, 1);
    EXPECT_EQ (report.modulePinned, report.abandoned > 0);
    EXPECT_TRUE (shared->cancelled.load());
    EXPECT_EQ (stuck.registry.acquire(), nullptr); // shut down for good
    EXPECT_EQ (stuck.registry.getNumWorkers(), 0);

    ASSERT_TRUE (UpdateTest::waitForOutcome (shared));
    EXPECT_EQ (shared->state.load(), Shared::failed);
}

TEST (UpdateRegistry, AServerThatNeverAnswersEndsInAFailedCheckAfterTheTimeout)
{
    StuckCheck stuck;
    const auto startMs = juce::Time::getMillisecondCounterHiRes();
    const auto shared = stuck.registry.acquire();
    ASSERT_NE (shared, nullptr);

    // The worker gives up by itself after about 4 s without data; without a timeout it would
    // wait until the server hangs up, which this one does only after 10 s.
    ASSERT_LT (UpdateRegistry::connectionTimeoutMs + 4000, LoopbackServer::silentLimitMs);
    ASSERT_TRUE (UpdateTest::waitForOutcome (shared, UpdateRegistry::connectionTimeoutMs + 4000));
    EXPECT_EQ (shared->state.load(), Shared::failed);
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - startMs, UpdateRegistry::connectionTimeoutMs - 1000.0);
    EXPECT_EQ (stuck.server.requestsFor ("/latest.json"), 1);
}

TEST (UpdateRegistry, AWorkerStillRunningAfterTheBudgetIsAbandonedWithTheModulePinned)
{
    StuckCheck stuck;
    const auto shared = stuck.registry.acquire();
    ASSERT_NE (shared, nullptr);
    ASSERT_TRUE (stuck.server.waitForSilentRequest (10000));

    // The cancelled network call may return at any moment; holding the stream lock keeps the
    // worker from getting past it, so the whole budget runs out with the thread still running.
    // (The lock is recursive: the shutdown takes it on this thread to cancel the stream.)
    UpdateRegistry::ShutdownReport report;
    {
        const juce::ScopedLock holdTheWorker (shared->streamLock);
        report = stuck.registry.shutdown();
    }
    EXPECT_EQ (report.abandoned, 1);
    EXPECT_EQ (report.finished, 0);
    EXPECT_TRUE (report.modulePinned);
    EXPECT_EQ (stuck.registry.acquire(), nullptr);

    // The abandoned worker ends on its own as a failed check, with its code still in place.
    ASSERT_TRUE (UpdateTest::waitForOutcome (shared));
    EXPECT_EQ (shared->state.load(), Shared::failed);
    EXPECT_FALSE (resultOf (shared).available);

    // A second shutdown (the framework's hook after the registry's own) finds nothing to do.
    const auto again = stuck.registry.shutdown();
    EXPECT_EQ (again.finished + again.abandoned, 0);
}

TEST (UpdateRegistry, ReadingStopsAtThePieceThatCrossesTheLimit)
{
    // Gives at most `pieceSize` bytes per read, like a network stream may.
    struct ChoppyStream : juce::InputStream
    {
        ChoppyStream (size_t total, int piece)
            : data (total, true)
            , pieceSize (piece)
        {
        }
        juce::int64 getTotalLength() override { return (juce::int64) data.getSize(); }
        bool isExhausted() override { return position >= data.getSize(); }
        int read (void* dest, int maxBytes) override
        {
            const auto n = (int) std::min ({(size_t) maxBytes, (size_t) pieceSize, data.getSize() - position});
            std::memcpy (dest, static_cast<const char*> (data.getData()) + position, (size_t) n);
            position += (size_t) n;
            return n;
        }
        juce::int64 getPosition() override { return (juce::int64) position; }
        bool setPosition (juce::int64) override { return false; }

        juce::MemoryBlock data;
        int pieceSize;
        size_t position = 0;
    };

    struct Case
    {
        size_t total;
        int piece;
        size_t expected;
    };
    // clang-format off
    const Case cases[] = {
        { 200 * 1024, 4096, 65536 },  // whole pieces land on the mark
        { 200 * 1024, 1000, 66000 },  // the piece that crosses the mark is kept, no further one
        { 65535,      4096, 65535 },  // short of the mark: all of it
        { 10,         4096, 10 },
        { 0,          4096, 0 },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        ChoppyStream stream (c.total, c.piece);
        EXPECT_EQ (UpdateRegistry::readFeedBody (stream, []
                                                 { return false; })
                       .getSize(),
                   c.expected)
            << c.total << " / " << c.piece;
    }

    ChoppyStream stream (1000, 10);
    int reads = 0;
    EXPECT_EQ (UpdateRegistry::readFeedBody (stream, [&reads]
                                             { return ++reads > 3; })
                   .getSize(),
               30u); // stops when told
}

namespace
{
// What the framework does when the host unloads the plug-in, played in a process of its own.
[[noreturn]] void unloadWhileACheckRuns()
{
    StuckCheck stuck;
    const auto shared = stuck.registry.acquire();
    const auto stuckOnServer = shared != nullptr && stuck.server.waitForSilentRequest (10000);

    const auto startMs = juce::Time::getMillisecondCounterHiRes();
    juce::DeletedAtShutdown::deleteAll(); // runs the registry's shutdown hook
    const auto elapsedMs = juce::Time::getMillisecondCounterHiRes() - startMs;

    const auto shutDown = shared->cancelled.load() && stuck.registry.acquire() == nullptr;
    std::_Exit (stuckOnServer && shutDown && elapsedMs < 1000.0 ? 0 : 1);
}
} // namespace

TEST (UpdateRegistry, TheFrameworkShutdownCancelsTheRunningCheck)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (unloadWhileACheckRuns(), testing::ExitedWithCode (0), "");
}
