// Costs of the reverb graph's three views at the editor's size (758 x 272), drawn from real data:
// the overlap history of notes played through the real processor, and the analyzer's final
// measurements for SHAPE and TONE.
//
//   velmor_views_bench [paints] [repeats] [seconds]
//
// 1. One full paint of each view (its static picture drawn again) and one cached paint, at
//    display scales 1 and 2: thread CPU time, best of `repeats` rounds of `paints` paints.
// 2. The OVERLAP view's timeline-only repaint while audio plays (another thread feeds the
//    processor in real time): thread CPU time of each paint, mean and worst.
// 3. The message thread's share of one core while the OVERLAP view follows playing audio in a
//    real window, over `seconds` seconds. Needs an X display with a window manager:
//      xvfb-run -a bash scripts/with-window-manager.sh build/.../velmor_views_bench
//
// Build in Release.
#include "../BenchTiming.h"
#include "../MessageLoopStep.h"
#include "GraphBenchSupport.h"
#include "graph/VerbGraph.h"
#include "graph/VerbGraphViewTab.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{
constexpr int width = 758, height = 272, blockSize = 480;
constexpr double sampleRate = 48000.0;

// Notes of 180 ms, three close together and then a rest, block by block: the reverb of one
// note runs into the next, so the view has amber, markers and all its paths to draw.
class Phrase
{
public:
    void next (juce::AudioBuffer<float>& buffer)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i, ++sample)
        {
            const int64_t inCycle = sample % (int64_t) (1.6 * sampleRate);
            const int64_t inNote = inCycle % (int64_t) (0.28 * sampleRate);
            const bool sounding = inCycle < (int64_t) (0.84 * sampleRate) && inNote < (int64_t) (0.18 * sampleRate);
            const double hz = 220.0 * (1.0 + (double) (inCycle / (int64_t) (0.28 * sampleRate)) * 0.25);
            const float v = sounding ? 0.2f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * (double) inNote / sampleRate) : 0.0f;
            buffer.setSample (0, i, v);
            buffer.setSample (1, i, v);
        }
    }

private:
    int64_t sample = 0;
};

void play (VelmorVerbAudioProcessor& processor, Phrase& phrase, double seconds)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int b = 0; b < (int) (seconds * sampleRate / blockSize); ++b)
    {
        phrase.next (buffer);
        processor.processBlock (buffer, midi);
    }
}

// Feeds the processor in real time on its own thread, as a host's audio thread would.
class AudioFeed
{
public:
    explicit AudioFeed (VelmorVerbAudioProcessor& p)
        : processor (p)
        , thread ([this]
                  { run(); })
    {
    }

    ~AudioFeed()
    {
        stop = true;
        thread.join();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        const auto blockTime = std::chrono::microseconds ((int64_t) (1.0e6 * blockSize / sampleRate));
        auto due = std::chrono::steady_clock::now();
        while (!stop)
        {
            phrase.next (buffer);
            processor.processBlock (buffer, midi);
            due += blockTime;
            std::this_thread::sleep_until (due);
        }
    }

    VelmorVerbAudioProcessor& processor;
    Phrase phrase;
    std::atomic<bool> stop{false};
    std::thread thread;
};

// Ticks `graph` until it shows the final measurement of the current settings.
void waitForMeasurement (VerbGraph& graph, juce::WaitableEvent& slept, int view)
{
    for (int i = 0; i < 600; ++i)
    {
        graph.tick();
        const auto& r = graph.getShownResult();
        if (r.measured && !r.preview && (r.full || view != VerbGraph::toneView))
            return;
        slept.wait (100);
    }
    std::printf ("no measurement arrived for view %d\n", view);
}

void benchmarkFullPaints (VelmorVerbAudioProcessor& processor, int paints, int repeats)
{
    std::printf ("%-8s %6s %16s %18s\n", "view", "scale", "full paint (us)", "cached paint (us)");

    for (int view = 0; view < VerbGraph::numViews; ++view)
    {
        processor.graphView = view;
        juce::WaitableEvent slept;
        VerbGraph::AnalyzerHooks hooks;
        auto seconds = std::make_shared<std::atomic<int>> (0);
        hooks.clock = [seconds]
        { return (double) seconds->fetch_add (1); }; // every request has rested
        hooks.onSleep = [&slept]
        { slept.signal(); };
        VerbGraph graph (processor, hooks);
        graph.setBounds (0, 0, width, height);
        graph.setVisible (true);
        if (view != VerbGraph::overlapView)
            waitForMeasurement (graph, slept, view);
        for (int i = 0; i < 60; ++i)
            graph.tick(); // the overlap readout settles, the toast fades

        for (const float scale : {1.0f, 2.0f})
        {
            juce::Image target (juce::Image::ARGB, juce::roundToInt (width * scale), juce::roundToInt (height * scale), true, juce::SoftwareImageType());
            const auto paintAll = [&]
            {
                juce::Graphics g (target);
                g.addTransform (juce::AffineTransform::scale (scale));
                graph.paintEntireComponent (g, true);
            };

            int size = 0;
            const auto full = bestMicroseconds (paints / 4 + 1, repeats, [&]
                                                {
                                                    graph.setBounds (0, 0, width - (++size & 1), height); // a new size draws the picture again
                                                    paintAll(); });
            graph.setBounds (0, 0, width, height);
            paintAll();
            const auto cached = bestMicroseconds (paints, repeats, paintAll);
            std::printf ("%-8s %6.0f %16.1f %18.1f\n", graph.getTab (view).getButtonText().toRawUTF8(), scale, full, cached);
        }
    }
}

void benchmarkTimelineRepaint (VelmorVerbAudioProcessor& processor, int paints)
{
    processor.graphView = VerbGraph::overlapView;
    VerbGraph graph (processor);
    graph.setBounds (0, 0, width, height);
    graph.setVisible (true);
    const auto& f = graph.getFrame();
    const auto timeline = f.markerStrip.getUnion (f.plotArea).getSmallestIntegerContainer();

    AudioFeed feed (processor);
    for (const float scale : {1.0f, 2.0f})
    {
        juce::Image target (juce::Image::ARGB, juce::roundToInt (width * scale), juce::roundToInt (height * scale), true, juce::SoftwareImageType());
        std::vector<double> costs;
        for (int i = 0; i < paints; ++i)
        {
            graph.tick();
            juce::Graphics g (target);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.reduceClipRegion (timeline);
            const double start = threadSeconds();
            graph.paint (g);
            costs.push_back ((threadSeconds() - start) * 1.0e6);
            std::this_thread::sleep_for (std::chrono::milliseconds (20)); // one new frame of history
        }
        // The first paint at a new scale also builds the renderer's caches: reported on its own.
        const double first = costs.front();
        costs.erase (costs.begin());
        std::sort (costs.begin(), costs.end());
        double sum = 0.0;
        for (double c : costs)
            sum += c;
        std::printf ("OVERLAP timeline-only repaint while audio plays, scale %.0f: first %.1f us, then mean %.1f us, median %.1f us, worst %.1f us (%d paints, %d runs of amber)\n",
                     scale, first, sum / (double) costs.size(), costs[costs.size() / 2], costs.back(), paints, graph.getTimeline().getNumRuns());
    }
}

void benchmarkMessageThread (VelmorVerbAudioProcessor& processor, double seconds)
{
    processor.graphView = VerbGraph::overlapView;
    VerbGraph graph (processor);
    graph.setSize (width, height);
    graph.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    graph.setVisible (true);

    AudioFeed feed (processor);
    const auto runFor = [] (double s)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + 1000.0 * s;
        while (juce::Time::getMillisecondCounterHiRes() < end)
            juce::dispatchNextMessageOnSystemQueue (false);
    };
    runFor (1.0); // the window is mapped and painted once

    const double cpuStart = threadSeconds();
    const double wallStart = juce::Time::getMillisecondCounterHiRes();
    runFor (seconds);
    const double cpu = threadSeconds() - cpuStart;
    const double wall = (juce::Time::getMillisecondCounterHiRes() - wallStart) / 1000.0;
    std::printf ("message thread while the OVERLAP view follows playing audio in a window: %.2f %% of one core (%.3f s CPU in %.2f s)%s\n",
                 100.0 * cpu / wall, cpu, wall, graph.getOverlapDisplay().hasPlayingData ? "" : "  (no audio seen!)");
    graph.removeFromDesktop();
}
} // namespace

int main (int argc, char** argv)
{
    const int paints = argc > 1 ? std::max (4, std::atoi (argv[1])) : 100;
    const int repeats = argc > 2 ? std::max (1, std::atoi (argv[2])) : 5;
    const double seconds = argc > 3 ? std::max (1.0, std::atof (argv[3])) : 10.0;

    const GraphBenchSession session ("velmor-views-bench");
    {
        VelmorVerbAudioProcessor processor;
        processor.prepareToPlay (sampleRate, blockSize);
        setParameter (processor, "decay", 4.0f);
        setParameter (processor, "mix", 50.0f);
        Phrase phrase;
        play (processor, phrase, 8.0); // a full overlap history

        std::printf ("reverb graph views 758 x 272, best of %d rounds of %d paints\n", repeats, paints);
        benchmarkFullPaints (processor, paints, repeats);
        benchmarkTimelineRepaint (processor, paints);
        benchmarkMessageThread (processor, seconds);
    }
    return 0;
}
