// Cost of one reverb measurement, the way the graph's analyzer thread runs it: a full
// measurement at 48 kHz for the default settings and for a 10 s decay, and the 24 kHz preview
// made while a control moves (with and without the spectrum and the six extra bands).
//
//   velmor_measure_bench [repeats]
//
// Build in Release. Every case runs once to warm the workspace up (the engines are prepared
// and the buffers sized on the first run only, as in the analyzer), then `repeats` times; the
// best run counts, in thread CPU time, so that a shared, noisy machine does not skew it. The
// analysis alone (envelopes, spectrum, bands) is timed on the rendered response as well.
#include "measure/MeasureReverb.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace
{
double threadSeconds()
{
    timespec now{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
}

struct Case
{
    const char* name;
    float decay;
    double sampleRate;
    bool full;
    double targetMs; // 0: no target
};

struct Timing
{
    double totalMs = 1.0e9;
    double analysisMs = 1.0e9;
    double lengthSeconds = 0.0;
    float decayAt1k = 0.0f;
};

Timing run (const Case& c, int repeats)
{
    MeasureWorkspace workspace;
    VerbSettings settings;
    settings.decay = c.decay;

    MeasureOptions options;
    options.sampleRate = c.sampleRate;
    options.full = c.full;

    Timing timing;
    const auto warm = measureReverb (workspace, settings, options);
    timing.lengthSeconds = warm.lengthSeconds;
    timing.decayAt1k = warm.bandDecay[AnalysisResult::referenceBand];

    for (int i = 0; i < repeats; ++i)
    {
        const double start = threadSeconds();
        const auto result = measureReverb (workspace, settings, options);
        timing.totalMs = std::min (timing.totalMs, 1000.0 * (threadSeconds() - start));

        if (!result.valid)
            std::printf ("  (measurement not valid!)\n");
    }

    // The analysis alone, on the last rendered response (restored before each run, since the
    // analysis adds the early part into the late one).
    const auto lateLeft = workspace.lateLeft, lateRight = workspace.lateRight;
    const auto earlyLeft = workspace.earlyLeft, earlyRight = workspace.earlyRight;

    for (int i = 0; i < repeats; ++i)
    {
        workspace.lateLeft = lateLeft;
        workspace.lateRight = lateRight;
        AnalysisResult result;
        const double start = threadSeconds();
        analyseImpulseResponse (workspace, options, result);
        timing.analysisMs = std::min (timing.analysisMs, 1000.0 * (threadSeconds() - start));
    }

    workspace.earlyLeft = earlyLeft;
    workspace.earlyRight = earlyRight;
    return timing;
}
} // namespace

int main (int argc, char** argv)
{
    const int repeats = argc > 1 ? std::max (1, std::atoi (argv[1])) : 10;

    const Case cases[] = {
        {"full 48 kHz, default settings", 1.8f, 48000.0, true, 60.0},
        {"full 48 kHz, decay 10 s", 10.0f, 48000.0, true, 0.0},
        {"preview 24 kHz, 1 kHz band only", 1.8f, 24000.0, false, 15.0},
        {"preview 24 kHz, spectrum and all bands", 1.8f, 24000.0, true, 15.0},
    };

    std::printf ("best of %d runs, thread CPU time\n", repeats);
    std::printf ("%-40s %8s %10s %10s %9s %8s\n", "case", "length", "total ms", "analysis", "render", "target");

    for (const auto& c : cases)
    {
        const auto t = run (c, repeats);
        char target[16] = "-";

        if (c.targetMs > 0.0)
            std::snprintf (target, sizeof (target), "<= %.0f", c.targetMs);

        std::printf ("%-40s %7.2fs %10.2f %10.2f %9.2f %8s   (1 kHz decay %.3f s)\n", c.name, t.lengthSeconds,
                     t.totalMs, t.analysisMs, t.totalMs - t.analysisMs, target, (double) t.decayAt1k);
    }

    return 0;
}
