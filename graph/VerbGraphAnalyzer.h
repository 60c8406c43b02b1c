#pragma once

#include "VerbGraph.h"
#include "measure/AnalysisResult.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>

// Measures the reverb of the settings the graph asks for, on a thread of its own. Requests
// made while a control moves are coalesced: a cheap 24 kHz preview at most every 250 ms (less
// often when previews of a long reverb would keep the thread working more than 4 % of the
// time), and the full measurement once the control has rested for 120 ms. Results are
// published with a version number that the graph polls.
//
// The owner calls startThread() and, before it destroys anything the thread reads, stop().
class VerbGraph::Analyzer : public juce::Thread
{
public:
    // Seconds on a monotonic clock with sub-millisecond resolution.
    using Clock = std::function<double()>;

    // An empty clock means the high-resolution millisecond counter. The work clock counts the
    // seconds the analyzer thread has worked; empty, it is the thread's CPU time, or `clock` when
    // that is given (a test then drives both).
    explicit Analyzer (Clock clock = {}, Clock workClock = {});
    ~Analyzer() override;

    // Message thread: asks for a measurement of `settings` (the spectrum and all seven bands
    // when `full`). A newer request abandons a full measurement of an older one.
    void request (const VerbSettings& settings, bool full);

    // Message thread: copies the published result into `out` when its version differs from
    // `lastVersion`, which is then updated. Returns whether it copied.
    bool fetch (AnalysisResult& out, int& lastVersion);

    // Asks the thread to exit, wakes it and waits for it (15 s at most).
    void stop();

    void run() override;

    // For tests, set before startThread() and called on the analyzer thread: each time it goes
    // to sleep (idle, or waiting for a moving control), and as a full measurement or a preview
    // begins.
    std::function<void()> onSleep;
    std::function<void()> onFullMeasurementStart;
    std::function<void()> onPreviewStart;

private:
    struct Request
    {
        VerbSettings settings;
        bool measured = false;
        bool full = false;
        bool pending = false;
        int32_t requestId = 0;
    };

    double now() const;
    void publish (AnalysisResult&& result);
    void waitForWork (int ms);

    const Clock clock;
    const Clock workClock; // read on the analyzer thread only

    juce::CriticalSection lock;             // guards everything below but requestCounter; never held while rendering
    Request pendingRequest;                 // guarded by lock
    double lastRequestTime = -1.0e9;        // guarded by lock
    double burstStart = -1.0e9;             // guarded by lock
    AnalysisResult published;               // guarded by lock
    int32_t version = 0;                    // guarded by lock
    std::atomic<int32_t> requestCounter{0}; // atomic: read without the lock by the cancel test

    JUCE_DECLARE_NON_COPYABLE (Analyzer)
};
