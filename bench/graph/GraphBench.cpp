// Costs of the reverb graph at the editor's size (758 x 272): one timer tick with nothing
// changed, a full paint (static picture drawn again) and a cached repaint (one blit plus the live
// parts) at display scales 1 and 2, how long closing the graph blocks the message thread while
// the analyzer measures a 10 s reverb, and the analyzer thread's share of a core while a host
// automates a measured control without pause, DECAY at 20 s, in each view.
//
//   velmor_graph_bench [paints] [repeats] [closings] [automation seconds]
//   velmor_graph_bench automation [seconds]      (the automation cases alone)
//
// Build in Release. Paint and tick times are thread CPU time, best of `repeats` runs; closing
// times are wall-clock, the worst of `closings` runs; the automation share is the analyzer
// thread's CPU time over the wall-clock time of the run (20 s unless told).
#include "../BenchTiming.h"
#include "GraphBenchSupport.h"
#include "graph/VerbGraphViewTab.h"
#include "measure/MeasureReverb.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <pthread.h>
#include <thread>

namespace
{
// Eight seconds of short notes with silences between them.
void playNotes (VelmorVerbAudioProcessor& processor)
{
    juce::AudioBuffer<float> buffer (2, 480);
    juce::MidiBuffer midi;
    for (int block = 0; block < 800; ++block)
    {
        const bool note = (block / 25) % 2 == 0;
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float v = note ? 0.3f * (float) std::sin (0.0576 * (block * 480 + i)) : 0.0f;
            buffer.setSample (0, i, v);
            buffer.setSample (1, i, v);
        }
        processor.processBlock (buffer, midi);
    }
}

void benchmarkPaints (VelmorVerbAudioProcessor& processor, int paints, int repeats)
{
    std::printf ("%-8s %6s %16s %18s %16s\n", "view", "scale", "full paint (us)", "cached paint (us)", "frame only (us)");

    for (int view = 0; view < VerbGraph::numViews; ++view)
    {
        processor.graphView = view;
        VerbGraph graph (processor);
        graph.setBounds (0, 0, 758, 272);
        graph.setVisible (true);

        for (auto scale : {1.0f, 2.0f})
        {
            juce::Image target (juce::Image::ARGB, juce::roundToInt (758 * scale), juce::roundToInt (272 * scale), true, juce::SoftwareImageType());
            const auto paintAll = [&]
            {
                juce::Graphics g (target);
                g.addTransform (juce::AffineTransform::scale (scale));
                graph.paintEntireComponent (g, true);
            };

            int size = 0;
            const auto full = bestMicroseconds (paints / 4 + 1, repeats, [&]
                                                {
                                                    graph.setBounds (0, 0, 758 - (++size & 1), 272); // a new size draws the picture again
                                                    paintAll(); });
            graph.setBounds (0, 0, 758, 272);
            paintAll();
            const auto cached = bestMicroseconds (paints, repeats, paintAll);

            // The graph's own paint without the tabs: the blit of the cached picture and the live parts.
            const auto frameOnly = bestMicroseconds (paints, repeats, [&]
                                                     {
                                                         juce::Graphics g (target);
                                                         g.addTransform (juce::AffineTransform::scale (scale));
                                                         graph.paint (g); });
            std::printf ("%-8s %6.0f %16.1f %18.1f %16.1f\n", graph.getTab (view).getButtonText().toRawUTF8(), scale, full, cached, frameOnly);
        }
    }
}

void benchmarkTick (VelmorVerbAudioProcessor& processor, int ticks, int repeats)
{
    for (int view = 0; view < VerbGraph::numViews; ++view)
    {
        processor.graphView = view;
        juce::WaitableEvent analyzerSlept;
        VerbGraph::AnalyzerHooks hooks;
        hooks.onSleep = [&analyzerSlept]
        { analyzerSlept.signal(); };
        VerbGraph graph (processor, hooks);
        graph.setBounds (0, 0, 758, 272);
        graph.setVisible (true);
        for (int i = 0; i < 60; ++i)
            graph.tick(); // the first ticks repaint everything once

        // A measured view waits for its final (not preview) result first.
        const auto measured = [&]
        {
            const auto& r = graph.getShownResult();
            return r.measured && !r.preview && (view != VerbGraph::toneView || r.full);
        };
        for (int i = 0; view != VerbGraph::overlapView && !measured() && i < 1000; ++i)
        {
            analyzerSlept.wait (1000);
            graph.tick();
        }
        for (int i = 0; i < 4; ++i)
            graph.tick();

        int repaints = 0, requests = 0;
        const auto cost = bestMicroseconds (ticks, repeats, [&]
                                            {
                                                const auto& r = graph.tick();
                                                repaints += r.numRepaints;
                                                requests += r.requestPosted ? 1 : 0; });
        std::printf ("tick, nothing changed, %-8s %8.2f us   repaints %d, requests %d\n", graph.getTab (view).getButtonText().toRawUTF8(), cost,
                     repaints, requests);
    }
}

// The longest stretch of a full 10 s-decay measurement between two looks at its cancel test:
// the most a close can wait for the measurement to notice it.
void benchmarkCancelGaps()
{
    MeasureWorkspace workspace;
    VerbSettings settings;
    settings.decay = 10.0f;
    settings.mix = 1.0f;
    settings.duck = 0.0f;

    double last = 0.0, longest = 0.0;
    int polls = 0, longestAt = 0;
    MeasureOptions options{48000.0, true, true, [&]
                           {
                               const double now = juce::Time::getMillisecondCounterHiRes();
                               if (polls++ > 0 && now - last > longest)
                               {
                                   longest = now - last;
                                   longestAt = polls;
                               }
                               last = now;
                               return false;
                           }};

    // The first measurement in a fresh workspace also sizes its buffers.
    last = juce::Time::getMillisecondCounterHiRes();
    measureReverb (workspace, settings, options);
    std::printf ("full 10 s-decay measurement, fresh workspace: %d cancel polls, longest gap %.2f ms (before poll %d)\n", polls,
                 longest, longestAt);
    polls = 0;
    longest = 0.0;
    const double start = juce::Time::getMillisecondCounterHiRes();
    last = start;
    const auto result = measureReverb (workspace, settings, options);
    const double end = juce::Time::getMillisecondCounterHiRes();

    // A fingerprint of the result: unchanged by anything that only changes when the cancel test is polled.
    juce::MemoryOutputStream bytes;
    for (const auto* values : {&result.earlyEnvelope, &result.lateEnvelope, &result.spectrumHz, &result.spectrumDb})
        bytes.write (values->data(), values->size() * sizeof (float));
    bytes.write (result.bandDecay.data(), sizeof (result.bandDecay));
    bytes.write (result.bandLevelDb.data(), sizeof (result.bandLevelDb));
    uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (size_t i = 0; i < bytes.getDataSize(); ++i)
        hash = (hash ^ static_cast<const uint8_t*> (bytes.getData())[i]) * 1099511628211ull;
    std::printf ("result fingerprint %016llx\n", (unsigned long long) hash);
    std::printf ("full 10 s-decay measurement (workspace in use): %.1f ms, %d cancel polls, longest gap %.2f ms (before poll %d), after the last poll %.2f ms\n",
                 end - start, polls, longest, longestAt, end - last);
}

// Closes the graph at different moments of a full measurement of a 10 s reverb (render,
// spectrum, bands) and reports the longest close.
void benchmarkClosing (VelmorVerbAudioProcessor& processor, int closings)
{
    setParameter (processor, "decay", 10.0f);
    processor.graphView = VerbGraph::toneView;
    double worst = 0.0, sum = 0.0;

    for (int i = 0; i < closings; ++i)
    {
        juce::WaitableEvent started;
        VerbGraph::AnalyzerHooks hooks;
        hooks.onFullMeasurementStart = [&started]
        { started.signal(); };
        auto graph = std::make_unique<VerbGraph> (processor, hooks);
        graph->setVisible (true);
        graph->tick();
        if (!started.wait (60000))
        {
            std::printf ("the full measurement never started\n");
            return;
        }

        juce::Thread::sleep ((i * 37) % 400); // somewhere inside the measurement
        const auto begin = std::chrono::steady_clock::now();
        graph.reset();
        const auto ms = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - begin).count();
        worst = std::max (worst, ms);
        sum += ms;
    }
    std::printf ("closing during a 10 s-decay full measurement: worst %.2f ms, mean %.2f ms over %d closings\n", worst,
                 sum / closings, closings);
}
// The CPU time of the analyzer thread, read from the message thread: the thread hands over its
// clock the first time it goes to sleep.
class AnalyzerClock
{
public:
    VerbGraph::AnalyzerHooks hooks()
    {
        VerbGraph::AnalyzerHooks h;
        h.onSleep = [state = state]
        {
            if (!state->known.load())
            {
                clockid_t id{};
                if (pthread_getcpuclockid (pthread_self(), &id) == 0)
                {
                    state->id = id;
                    state->known = true;
                }
            }
        };
        h.onFullMeasurementStart = [state = state]
        { ++state->fullStarts; };
        return h;
    }

    bool known() const { return state->known.load(); }
    int fullStarts() const { return state->fullStarts.load(); }

    double seconds() const
    {
        timespec t{};
        clock_gettime (state->id, &t);
        return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
    }

private:
    struct State
    {
        std::atomic<bool> known{false};
        clockid_t id{}; // written once before `known`
        std::atomic<int> fullStarts{0};
    };
    std::shared_ptr<State> state = std::make_shared<State>();
};

// A host automating one measured control without pause: a new value every 10 ms (a triangle
// between `low` and `high`, 4 s up and 4 s down), DECAY at 20 s, and the graph's timer ticking
// every 50 ms on this thread. Reports the analyzer thread's share of one core, the results the
// graph showed, and how many full measurements began (each one is thrown away by the next move).
void benchmarkAutomation (VelmorVerbAudioProcessor& processor, double seconds)
{
    struct Case
    {
        int view;
        const char* control;
        float low, high;
    };
    // clang-format off
    static constexpr Case cases[] = {
        {VerbGraph::overlapView, "highdamp",  0.0f, 100.0f},
        {VerbGraph::shapeView,   "highdamp",  0.0f, 100.0f},
        {VerbGraph::shapeView,   "decay",    16.0f,  20.0f},
        {VerbGraph::toneView,    "highdamp",  0.0f, 100.0f},
        {VerbGraph::toneView,    "decay",    16.0f,  20.0f},
        {VerbGraph::toneView,    "lowcut",   20.0f, 1000.0f},
    };
    // clang-format on

    std::printf ("continuous automation, DECAY 20 s, %.0f s per case: analyzer thread CPU time / wall time\n", seconds);
    std::printf ("%-8s %-9s %10s %10s %14s %13s\n", "view", "control", "% of core", "results", "longest gap", "full starts");

    for (const auto& c : cases)
    {
        setParameter (processor, "decay", 20.0f);
        setParameter (processor, "highdamp", 50.0f);
        setParameter (processor, "lowcut", 150.0f);
        setParameter (processor, c.control, c.low);
        processor.graphView = c.view;

        AnalyzerClock clock;
        VerbGraph graph (processor, clock.hooks());
        graph.setBounds (0, 0, 758, 272);
        graph.setVisible (true);

        // The measurement of the resting settings first, so that the run sees only the moves.
        const auto rested = [&]
        {
            const auto& r = graph.getShownResult();
            return c.view == VerbGraph::overlapView || (r.measured && !r.preview && (c.view != VerbGraph::toneView || r.full));
        };
        for (int i = 0; i < 2000 && !(rested() && clock.known()); ++i)
        {
            graph.tick();
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
        if (!clock.known())
        {
            std::printf ("%-8s %-9s the analyzer thread never slept\n", graph.getTab (c.view).getButtonText().toRawUTF8(), c.control);
            continue;
        }

        const int fullsBefore = clock.fullStarts();
        const double cpuStart = clock.seconds();
        const auto start = std::chrono::steady_clock::now();
        const auto end = start + std::chrono::duration_cast<std::chrono::steady_clock::duration> (std::chrono::duration<double> (seconds));
        auto next = start;
        int step = 0, results = 0, lastGeneration = graph.getShownGeneration();
        double lastResultAt = 0.0, longestGap = 0.0;

        while (next < end)
        {
            const double phase = std::fmod (step * 0.01 / 8.0, 1.0); // 8 s per cycle
            const double triangle = phase < 0.5 ? 2.0 * phase : 2.0 - 2.0 * phase;
            setParameter (processor, c.control, c.low + (float) triangle * (c.high - c.low));

            if (step % 5 == 0)
            {
                graph.tick();
                const double at = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
                if (graph.getShownGeneration() != lastGeneration)
                {
                    lastGeneration = graph.getShownGeneration();
                    ++results;
                    longestGap = std::max (longestGap, at - lastResultAt);
                    lastResultAt = at;
                }
            }

            ++step;
            next += std::chrono::milliseconds (10);
            std::this_thread::sleep_until (next);
        }

        const double wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        const double cpu = clock.seconds() - cpuStart;
        longestGap = std::max (longestGap, wall - lastResultAt);
        std::printf ("%-8s %-9s %9.2f%% %10d %12.2f s %13d\n", graph.getTab (c.view).getButtonText().toRawUTF8(), c.control,
                     100.0 * cpu / wall, results, longestGap, clock.fullStarts() - fullsBefore);
    }
}
} // namespace

int main (int argc, char** argv)
{
    const bool automationOnly = argc > 1 && std::strcmp (argv[1], "automation") == 0;
    const int paints = !automationOnly && argc > 1 ? std::max (1, std::atoi (argv[1])) : 200;
    const int repeats = argc > 2 ? std::max (1, std::atoi (argv[2])) : 5;
    const int closings = argc > 3 ? std::max (1, std::atoi (argv[3])) : 20;
    const int secondsArg = automationOnly ? 2 : 4;
    const double automationSeconds = argc > secondsArg ? std::max (1.0, std::atof (argv[secondsArg])) : 20.0;

    const GraphBenchSession session ("velmor-graph-bench");
    {
        VelmorVerbAudioProcessor processor;
        processor.prepareToPlay (48000.0, 480);
        if (automationOnly)
        {
            benchmarkAutomation (processor, automationSeconds);
            return 0;
        }
        playNotes (processor); // a full overlap history for the OVERLAP view to scan
        std::printf ("reverb graph 758 x 272, %d paints, best of %d\n", paints, repeats);
        benchmarkTick (processor, paints * 10, repeats);
        benchmarkPaints (processor, paints, repeats);
        benchmarkCancelGaps();
        benchmarkClosing (processor, closings);
        benchmarkAutomation (processor, automationSeconds);
    }
    return 0;
}
