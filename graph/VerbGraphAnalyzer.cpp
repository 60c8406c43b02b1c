#include "VerbGraphAnalyzer.h"

#include "measure/MeasureReverb.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>

namespace
{
constexpr double restSeconds = 0.12; // a control resting this long gets the full measurement
constexpr double previewIntervalSeconds = 0.25;
constexpr double previewRate = 24000.0; // half rate: half the work while a control moves
constexpr double fullRate = 48000.0;

// While a control moves, the thread works at most this share of the time: after a preview (or a
// full measurement that a newer request abandoned) that took t seconds of work, the next preview
// waits until t / share has passed since it began. A long reverb then gets fewer previews instead
// of keeping a core busy for as long as a host automates a knob.
constexpr double movingShareOfCore = 0.04;
constexpr int idleWaitMs = 250;
constexpr int shortestWaitMs = 5;
constexpr int stopTimeoutMs = 15000;

// How long to sleep while a control moves: until the next preview may run or the control will
// have rested, whichever comes first, and never less than 5 ms. Worked out in double, so that
// the huge gap to a preview that has never run cannot overflow the integer.
int movingWaitMs (double sinceLastRequest, double untilPreview)
{
    const double ms = 1000.0 * std::min (untilPreview, restSeconds - sinceLastRequest);
    return (int) std::max ((double) shortestWaitMs, std::trunc (ms));
}

// The time work that began at `start` and took `seconds` leaves the thread idle until.
double idleAfter (double start, double seconds)
{
    return start + seconds / movingShareOfCore;
}

// The calling thread's CPU time: what a measurement costs, however busy the machine is. Where
// there is no such clock, the wall clock stands in; it only ever overstates the work.
double threadWorkSeconds()
{
#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
    timespec t{};
    if (clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t) == 0)
        return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
#endif
    return juce::Time::getMillisecondCounterHiRes() / 1000.0;
}

// A test that drives the clock drives the work clock with it.
VerbGraph::Analyzer::Clock workClockBesides (const VerbGraph::Analyzer::Clock& clock)
{
    if (clock)
        return clock;
    return threadWorkSeconds;
}
} // namespace

VerbGraph::Analyzer::Analyzer (Clock clockToUse, Clock workClockToUse)
    : juce::Thread ("VELMOR ZOZI shape")
    , clock (std::move (clockToUse))
    , workClock (workClockToUse ? std::move (workClockToUse) : workClockBesides (clock))
{
}

VerbGraph::Analyzer::~Analyzer()
{
    stop();
}

double VerbGraph::Analyzer::now() const
{
    return clock ? clock() : juce::Time::getMillisecondCounterHiRes() / 1000.0;
}

void VerbGraph::Analyzer::stop()
{
    signalThreadShouldExit();
    notify();
    stopThread (stopTimeoutMs);
}

void VerbGraph::Analyzer::request (const VerbSettings& settings, bool full)
{
    {
        const juce::ScopedLock sl (lock);
        const double time = now();

        if (time - lastRequestTime > restSeconds)
            burstStart = time;

        lastRequestTime = time;
        pendingRequest.settings = settings;
        pendingRequest.measured = true;
        pendingRequest.full = full;
        pendingRequest.pending = true;
        pendingRequest.requestId = ++requestCounter;
    }

    notify();
}

bool VerbGraph::Analyzer::fetch (AnalysisResult& out, int& lastVersion)
{
    const juce::ScopedLock sl (lock);

    if (version == lastVersion)
        return false;

    out = published;
    lastVersion = version;
    return true;
}

void VerbGraph::Analyzer::publish (AnalysisResult&& result)
{
    const juce::ScopedLock sl (lock);
    published = std::move (result);
    ++version;
}

void VerbGraph::Analyzer::waitForWork (int ms)
{
    if (onSleep)
        onSleep();

    wait (ms);
}

void VerbGraph::Analyzer::run()
{
    // The thread's own workspace, kept for its whole life: the engines stay prepared between
    // measurements and the buffers keep their size.
    const auto workspace = std::make_unique<MeasureWorkspace>();
    double nextPreviewTime = -1.0e9; // long ago: the first preview of a drag may run at once

    while (!threadShouldExit())
    {
        Request job;
        double time = 0.0, sinceLastRequest = 0.0, sinceBurstStart = 0.0;

        {
            const juce::ScopedLock sl (lock);
            job = pendingRequest;

            if (job.pending)
            {
                time = now();
                sinceLastRequest = time - lastRequestTime;
                sinceBurstStart = time - burstStart;
            }
        }

        if (!job.pending)
        {
            waitForWork (idleWaitMs);
            continue;
        }

        if (sinceLastRequest < restSeconds)
        {
            // No preview in the first moments of a drag (a click is not a drag), nor more
            // often than every 250 ms, nor before the last one's share of the time has passed.
            if (sinceBurstStart < restSeconds || time < nextPreviewTime)
            {
                waitForWork (movingWaitMs (sinceLastRequest, nextPreviewTime - time));
                continue;
            }

            const double workBefore = workClock();

            if (onPreviewStart)
                onPreviewStart();

            MeasureOptions options{previewRate, job.measured, job.full, [this]
                                   { return threadShouldExit(); }};
            auto preview = measureReverb (*workspace, job.settings, options);
            nextPreviewTime = std::max (time + previewIntervalSeconds, idleAfter (time, workClock() - workBefore));

            // The request stays pending: the full measurement follows once the control rests.
            if (preview.valid)
                publish (std::move (preview));

            continue;
        }

        const int32_t id = job.requestId;
        MeasureOptions options{fullRate, job.measured, job.full,
                               [this, id]
                               { return threadShouldExit() || requestCounter.load() != id; }};

        const double workBefore = workClock();

        if (onFullMeasurementStart)
            onFullMeasurementStart();

        auto result = measureReverb (*workspace, job.settings, options);

        if (threadShouldExit())
            break;

        // request() counts under the same lock, so no newer request can slip in between this
        // check and the publish. A silent response is published too: the graph shows that there
        // is nothing to see.
        const juce::ScopedLock sl (lock);

        if (requestCounter.load() != id)
        {
            // The control moved again: the time spent counts against the previews of the move.
            nextPreviewTime = std::max (nextPreviewTime, idleAfter (time, workClock() - workBefore));
            continue;
        }

        published = std::move (result);
        ++version;

        if (pendingRequest.requestId == id)
            pendingRequest.pending = false;
    }
}
