#include "VerbGraphAnalyzer.h"

#include "MeasureReverb.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
constexpr double restSeconds = 0.12; // a control resting this long gets the full measurement
constexpr double previewIntervalSeconds = 0.25;
constexpr double previewRate = 24000.0; // half rate: half the work while a control moves
constexpr double fullRate = 48000.0;
constexpr int idleWaitMs = 250;
constexpr int shortestWaitMs = 5;
constexpr int stopTimeoutMs = 15000;

// How long to sleep while a control moves: until the next preview may run or the control will
// have rested, whichever comes first, and never less than 5 ms. Worked out in double, so that
// the huge gap to a preview that has never run cannot overflow the integer.
int movingWaitMs (double sinceLastRequest, double sinceLastPreview)
{
    const double ms = 1000.0 * std::min (previewIntervalSeconds - sinceLastPreview, restSeconds - sinceLastRequest);
    return (int) std::max ((double) shortestWaitMs, std::trunc (ms));
}
} // namespace

VerbGraph::Analyzer::Analyzer (Clock clockToUse)
    : juce::Thread ("VELMOR ZOZI shape")
    , clock (std::move (clockToUse))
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
    double lastPreviewTime = -1.0e9; // long ago: the first preview of a drag may run at once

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
            const double sinceLastPreview = time - lastPreviewTime;

            // No preview in the first moments of a drag (a click is not a drag), nor more
            // often than every 250 ms.
            if (sinceBurstStart < restSeconds || sinceLastPreview < previewIntervalSeconds)
            {
                waitForWork (movingWaitMs (sinceLastRequest, sinceLastPreview));
                continue;
            }

            lastPreviewTime = time;
            MeasureOptions options{previewRate, job.measured, job.full, [this]
                                   { return threadShouldExit(); }};
            auto preview = measureReverb (*workspace, job.settings, options);

            // The request stays pending: the full measurement follows once the control rests.
            if (preview.valid)
                publish (std::move (preview));

            continue;
        }

        const int32_t id = job.requestId;
        MeasureOptions options{fullRate, job.measured, job.full,
                               [this, id]
                               { return threadShouldExit() || requestCounter.load() != id; }};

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
            continue;

        published = std::move (result);
        ++version;

        if (pendingRequest.requestId == id)
            pendingRequest.pending = false;
    }
}
