// The analyzer thread. Its decisions depend only on its clock, so most tests drive a clock of
// their own and wait for the thread to act on each moment: it reports each time it goes to
// sleep, and a test that expects nothing waits until the thread has looked at the new moment
// and gone back to sleep. Only the outcome is checked, never how long the machine took.
#include "ThreadNames.h"
#include "graph/VerbGraphAnalyzer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
constexpr auto resultTimeout = std::chrono::seconds (60); // slow sanitizer builds on a busy machine
constexpr int eventTimeoutMs = 60000;

struct ManualClock
{
    std::atomic<double> seconds{0.0};

    VerbGraph::Analyzer::Clock function()
    {
        return [this]
        { return seconds.load(); };
    }
};

// Counts the times the analyzer thread goes to sleep. The count lives as long as the thread
// may still report to it.
class SleepCounter
{
public:
    explicit SleepCounter (VerbGraph::Analyzer& analyzer)
        : state (std::make_shared<State>())
    {
        analyzer.onSleep = [state = state]
        {
            {
                const std::lock_guard<std::mutex> guard (state->mutex);
                ++state->count;
            }
            state->changed.notify_all();
        };
    }

    // Waits until the thread has gone to sleep twice after this call: the second time it had
    // decided on everything set before the call (the first may have been decided just before).
    bool seesTheNewMoment()
    {
        std::unique_lock<std::mutex> lock (state->mutex);
        const int target = state->count + 2;
        return state->changed.wait_for (lock, resultTimeout, [&]
                                        { return state->count >= target; });
    }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable changed;
        int count = 0; // guarded by mutex
    };

    std::shared_ptr<State> state;
};

bool waitForResult (VerbGraph::Analyzer& analyzer, AnalysisResult& out, int& lastVersion)
{
    const auto deadline = std::chrono::steady_clock::now() + resultTimeout;

    while (std::chrono::steady_clock::now() < deadline)
    {
        if (analyzer.fetch (out, lastVersion))
            return true;

        std::this_thread::sleep_for (std::chrono::milliseconds (2)); // polls, as the graph's timer does
    }

    return false;
}

// The thread has looked at the current moment, gone back to sleep, and published nothing.
bool publishesNothing (VerbGraph::Analyzer& analyzer, SleepCounter& sleeps, int lastVersion)
{
    if (!sleeps.seesTheNewMoment())
        return false;

    AnalysisResult ignored;
    return !analyzer.fetch (ignored, lastVersion);
}

// Holds the analyzer at the start of its next full measurement until the test lets it go on,
// so the test can act while that measurement is surely in progress.
class HeldMeasurement
{
public:
    explicit HeldMeasurement (VerbGraph::Analyzer& analyzer)
        : events (std::make_shared<Events>())
    {
        analyzer.onFullMeasurementStart = [events = events]
        {
            events->started.signal();
            events->release.wait (eventTimeoutMs);
        };
    }

    bool started() { return events->started.wait (eventTimeoutMs); }
    void release() { events->release.signal(); }

private:
    struct Events
    {
        juce::WaitableEvent started;
        juce::WaitableEvent release{true}; // stays open once opened: later measurements run freely
    };

    std::shared_ptr<Events> events;
};

VerbSettings settingsWithDecay (float decay)
{
    VerbSettings s;
    s.decay = decay;
    s.mix = 1.0f;
    return s;
}
} // namespace

TEST (Analyzer, FullMeasurementWaitsUntilTheControlHasRested)
{
    ManualClock clock;
    VerbGraph::Analyzer analyzer (clock.function());
    SleepCounter sleeps (analyzer);
    ASSERT_TRUE (analyzer.startThread());

    int version = 0;
    const auto requested = settingsWithDecay (0.7f);
    analyzer.request (requested, true);
    EXPECT_TRUE (publishesNothing (analyzer, sleeps, version));

    clock.seconds = 0.119; // still inside the first 120 ms: no preview either
    EXPECT_TRUE (publishesNothing (analyzer, sleeps, version));

    clock.seconds = 0.12;
    AnalysisResult result;
    ASSERT_TRUE (waitForResult (analyzer, result, version));
    EXPECT_EQ (version, 1);
    EXPECT_TRUE (result.valid);
    EXPECT_TRUE (result.measured);
    EXPECT_TRUE (result.full);
    EXPECT_FALSE (result.preview);
    EXPECT_EQ (result.sampleRate, 48000.0);
    EXPECT_EQ (result.settings.decay, requested.decay);
    EXPECT_FALSE (result.spectrumHz.empty());

    // Measured once: nothing more until the next request.
    clock.seconds = 5.0;
    EXPECT_TRUE (publishesNothing (analyzer, sleeps, version));
    EXPECT_FALSE (analyzer.fetch (result, version)) << "the same version is not handed out twice";
}

// Requests every 62.5 ms for two seconds (a knob turning): previews at 24 kHz from 125 ms on,
// every 250 ms, then one full measurement once the knob has rested 120 ms.
TEST (Analyzer, DragMakesPreviewsEveryQuarterSecondThenOneFullMeasurement)
{
    ManualClock clock;
    VerbGraph::Analyzer analyzer (clock.function());
    SleepCounter sleeps (analyzer);
    ASSERT_TRUE (analyzer.startThread());

    constexpr int steps = 33; // 0 to 2 s in steps of 1/16 s: every time exact in binary
    auto decayAt = [] (int step)
    { return 0.3f + 0.01f * (float) step; };
    int version = 0, previews = 0;

    for (int step = 0; step < steps; ++step)
    {
        clock.seconds = step / 16.0;
        analyzer.request (settingsWithDecay (decayAt (step)), false);

        const bool previewDue = step >= 2 && (step - 2) % 4 == 0; // 0.125 s, then every 0.25 s

        if (!previewDue)
        {
            EXPECT_TRUE (publishesNothing (analyzer, sleeps, version)) << "step " << step;
            continue;
        }

        AnalysisResult preview;
        ASSERT_TRUE (waitForResult (analyzer, preview, version)) << "step " << step;
        ++previews;
        EXPECT_TRUE (preview.preview) << "step " << step;
        EXPECT_TRUE (preview.valid) << "step " << step;
        EXPECT_EQ (preview.sampleRate, 24000.0) << "step " << step;

        // The thread may have looked at the clock just before this step's request arrived.
        EXPECT_TRUE (preview.settings.decay == decayAt (step) || preview.settings.decay == decayAt (step - 1))
            << "step " << step << ": previewed decay " << preview.settings.decay;
    }

    EXPECT_EQ (previews, 8);

    clock.seconds = 2.0 + 0.125;
    AnalysisResult full;
    ASSERT_TRUE (waitForResult (analyzer, full, version));
    EXPECT_FALSE (full.preview);
    EXPECT_EQ (full.sampleRate, 48000.0);
    EXPECT_EQ (full.settings.decay, decayAt (steps - 1)) << "the last request is the one measured";
    EXPECT_EQ (version, previews + 1);

    clock.seconds = 10.0;
    EXPECT_TRUE (publishesNothing (analyzer, sleeps, version));
}

// A request that arrives while an older one is measured: the older result is never published.
TEST (Analyzer, NewerRequestAbandonsTheFullMeasurementInProgress)
{
    ManualClock clock;
    VerbGraph::Analyzer analyzer (clock.function());
    SleepCounter sleeps (analyzer);
    HeldMeasurement held (analyzer);
    ASSERT_TRUE (analyzer.startThread());

    analyzer.request (settingsWithDecay (30.0f), true); // 12 s of response: a long measurement
    clock.seconds = 1.0;
    ASSERT_TRUE (held.started());

    const auto newer = settingsWithDecay (0.4f);
    analyzer.request (newer, false);
    clock.seconds = 1.2;
    held.release();

    int version = 0;
    AnalysisResult result;
    ASSERT_TRUE (waitForResult (analyzer, result, version));
    EXPECT_EQ (version, 1);
    EXPECT_EQ (result.settings.decay, newer.decay);
    EXPECT_FALSE (result.full);
    EXPECT_TRUE (publishesNothing (analyzer, sleeps, version));
}

TEST (Analyzer, StoppingDuringAMeasurementPublishesNothing)
{
    ManualClock clock;
    VerbGraph::Analyzer analyzer (clock.function());
    HeldMeasurement held (analyzer);
    ASSERT_TRUE (analyzer.startThread());

    analyzer.request (settingsWithDecay (30.0f), true);
    clock.seconds = 1.0;
    ASSERT_TRUE (held.started());

    analyzer.signalThreadShouldExit();
    held.release();
    analyzer.stop();

    EXPECT_FALSE (analyzer.isThreadRunning());
    int version = 0;
    AnalysisResult result;
    EXPECT_FALSE (analyzer.fetch (result, version));
}

// With its own clock: one request, and the full measurement follows on its own.
TEST (Analyzer, RealClockMeasuresASingleRequest)
{
    VerbGraph::Analyzer analyzer;
    ASSERT_TRUE (analyzer.startThread());
    EXPECT_EQ (analyzer.getThreadName(), juce::String ("VELMOR ZOZI shape"));

    VerbSettings requested;
    requested.type = 2;
    analyzer.request (requested, false);

    int version = 0;
    AnalysisResult result;
    ASSERT_TRUE (waitForResult (analyzer, result, version));
    EXPECT_FALSE (result.preview);
    EXPECT_TRUE (result.valid);
    EXPECT_EQ (result.settings.type, 2);
    EXPECT_FALSE (result.hasEarly);

    // The system shows the thread by the first 15 bytes of its name, the most Linux keeps.
    const auto names = threadNamesOfThisProcess();
    EXPECT_EQ (std::count (names.begin(), names.end(), "VELMOR ZOZI sha"), 1);
}

// Previews of a long reverb take long: while the knob keeps moving, the thread then waits until a
// preview's time is 4 % of the time since it began. Each preview here takes 1/64 s of the clock,
// so they come every 0.39 s (7 requests apart) instead of every 250 ms (4 apart), and the full
// measurement still follows 120 ms after the knob rests.
TEST (Analyzer, SlowPreviewsComeLessOftenSoTheThreadStaysMostlyIdle)
{
    ManualClock clock;
    VerbGraph::Analyzer analyzer (clock.function());
    SleepCounter sleeps (analyzer);
    analyzer.onPreviewStart = [&clock]
    { clock.seconds = clock.seconds + 1.0 / 64.0; };
    ASSERT_TRUE (analyzer.startThread());

    constexpr int steps = 24; // 0 to 1.44 s in steps of 1/16 s
    int version = 0;
    std::vector<int> previewSteps;

    for (int step = 0; step < steps; ++step)
    {
        clock.seconds = step / 16.0;
        analyzer.request (settingsWithDecay (0.3f + 0.01f * (float) step), true);

        const bool previewDue = step >= 2 && (step - 2) % 7 == 0; // 0.125 s, then at least 0.39 s apart

        if (!previewDue)
        {
            EXPECT_TRUE (publishesNothing (analyzer, sleeps, version)) << "step " << step;
            continue;
        }

        AnalysisResult preview;
        ASSERT_TRUE (waitForResult (analyzer, preview, version)) << "step " << step;
        EXPECT_TRUE (preview.preview);
        previewSteps.push_back (step);
    }

    EXPECT_EQ (previewSteps, (std::vector<int>{2, 9, 16, 23}));

    clock.seconds = steps / 16.0 + 0.12;
    AnalysisResult full;
    ASSERT_TRUE (waitForResult (analyzer, full, version));
    EXPECT_FALSE (full.preview);
    EXPECT_TRUE (full.full);
}

// A pause of the knob long enough to start the full measurement, then the knob moves on: the
// abandoned measurement's time counts like a preview's, so the next preview waits for it.
TEST (Analyzer, AnAbandonedFullMeasurementDelaysTheNextPreview)
{
    ManualClock clock;
    VerbGraph::Analyzer analyzer (clock.function());
    SleepCounter sleeps (analyzer);
    HeldMeasurement held (analyzer);
    ASSERT_TRUE (analyzer.startThread());

    analyzer.request (settingsWithDecay (10.0f), true);
    clock.seconds = 0.2; // rested: the full measurement begins
    ASSERT_TRUE (held.started());

    clock.seconds = 0.22; // 20 ms into it, the knob moves again
    analyzer.request (settingsWithDecay (11.0f), true);
    held.release();
    ASSERT_TRUE (sleeps.seesTheNewMoment()); // the abandoned measurement is over

    // Moving on, every 1/16 s: previews could start at 0.34 s, but none comes before
    // 0.2 + 0.02 / 0.04 = 0.7 s.
    int version = 0;
    for (int step = 1; step <= 8; ++step)
    {
        const double time = 0.22 + step / 16.0;
        clock.seconds = time;
        analyzer.request (settingsWithDecay (11.0f + 0.01f * (float) step), true);

        if (step < 8)
        {
            EXPECT_TRUE (publishesNothing (analyzer, sleeps, version)) << time << " s";
            continue;
        }

        AnalysisResult preview;
        ASSERT_TRUE (waitForResult (analyzer, preview, version));
        EXPECT_TRUE (preview.preview);
        EXPECT_EQ (version, 1) << "the abandoned measurement published nothing";
    }
}
