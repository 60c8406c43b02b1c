/*
 * Helpers for graph tests. A Fixture owns a processor, prepared at the shared sample rate with
 * view set first, and a VerbGraph built on it with optional analyzer hooks. play and playPhrase
 * feed the processor stereo audio in 480-sample blocks. The hook builders signal events or supply
 * a fake clock. waitForMeasurement ticks the graph until the shown result matches the processor's
 * settings, and measure runs the same measurement directly in a fresh workspace. Both paths go
 * through measuredSettings, so their results compare.
 */
#include "GraphTestSupport.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace GraphTest
{
void play (VelmorVerbAudioProcessor& processor, double seconds, bool playing, float gainDb)
{
    constexpr int blockSize = 480;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const float gain = juce::Decibels::decibelsToGain (gainDb);
    // Rounded up to whole blocks, so up to one block more than the given seconds is played.
    const int blocks = (int) std::ceil (seconds * sampleRate / blockSize);

    for (int b = 0; b < blocks; ++b)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            // The phase uses the running sample index across blocks, so the 440 Hz sine has no
            // jump at block boundaries.
            const float v = playing ? gain * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * (b * blockSize + i) / sampleRate) : 0.0f;
            buffer.setSample (0, i, v);
            buffer.setSample (1, i, v);
        }
        processor.processBlock (buffer, midi);
    }
}

Fixture::Fixture (int view, VerbGraph::AnalyzerHooks hooks)
    : processor (std::make_unique<VelmorVerbAudioProcessor>())
{
    // The view must be stored before the graph is constructed, because the graph picks it up from
    // the processor.
    processor->graphView = view;
    processor->prepareToPlay (sampleRate, 480);
    graph = std::make_unique<VerbGraph> (*processor, std::move (hooks));
    graph->setBounds (0, 0, width, height);
    graph->setVisible (true);
}

void Fixture::settle()
{
    for (int i = 0; i < 4; ++i)
        graph->tick();
}

VerbGraph::AnalyzerHooks signallingHooks (juce::WaitableEvent* slept, juce::WaitableEvent* started)
{
    VerbGraph::AnalyzerHooks hooks;
    if (slept != nullptr)
        hooks.onSleep = [slept]
        { slept->signal(); };
    if (started != nullptr)
        hooks.onFullMeasurementStart = [started]
        { started->signal(); };
    return hooks;
}

VerbGraph::AnalyzerHooks restedHooks (juce::WaitableEvent& slept)
{
    // Each call returns one more than the last (0, 1, 2, …), so time appears to advance a whole
    // second per read.
    auto seconds = std::make_shared<std::atomic<int>> (0);
    VerbGraph::AnalyzerHooks hooks;
    hooks.clock = [seconds]
    { return (double) seconds->fetch_add (1); };
    hooks.onSleep = [&slept]
    { slept.signal(); };
    return hooks;
}

VerbSettings measuredSettings (VerbSettings settings)
{
    // DUCK 0 and MIX 1 on both sides of a comparison, so expected and shown settings match.
    settings.duck = 0.0f;
    settings.mix = 1.0f;
    return settings;
}

bool waitForMeasurement (Fixture& fx, juce::WaitableEvent& slept)
{
    const auto wanted = measuredSettings (fx.processor->makeEngineSettings());
    const bool tone = fx.processor->graphView == VerbGraph::toneView;

    // 600 tries of up to 100 ms each is about a minute.
    for (int i = 0; i < 600; ++i)
    {
        fx.graph->tick();
        const auto& r = fx.graph->getShownResult();
        // Only a measured, non-preview result counts, and in TONE it must also be full. Only these
        // five settings fields are compared.
        if (r.measured && !r.preview && (r.full || !tone) && r.settings.decay == wanted.decay && r.settings.type == wanted.type && r.settings.lowcut == wanted.lowcut && r.settings.predelay == wanted.predelay && r.settings.lowdamp == wanted.lowdamp)
        {
            fx.settle();
            return true;
        }
        slept.wait (100);
    }
    return false;
}

AnalysisResult measure (const VerbSettings& settings, bool full)
{
    MeasureWorkspace workspace;
    MeasureOptions options;
    options.full = full;
    return measureReverb (workspace, measuredSettings (settings), options);
}

void playPhrase (VelmorVerbAudioProcessor& processor)
{
    struct Note
    {
        double seconds, restSeconds;
        float gainDb;
        double hz;
    };
    // clang-format off
    constexpr Note phrase[] = {
        {0.18, 0.10, -14.0f, 220.0}, {0.18, 0.10, -16.0f, 277.0}, {0.18, 0.10, -15.0f, 330.0}, {0.30, 1.20, -12.0f, 440.0},
        {0.25, 1.60, -10.0f, 392.0},
        {0.16, 0.08, -18.0f, 523.0}, {0.16, 0.08, -18.0f, 494.0}, {0.16, 0.08, -17.0f, 440.0}, {0.40, 1.30, -14.0f, 392.0},
    };
    // clang-format on

    constexpr int blockSize = 480;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    std::vector<float> samples;
    for (const auto& note : phrase)
    {
        const auto noteSamples = (size_t) (note.seconds * sampleRate);
        const float gain = juce::Decibels::decibelsToGain (note.gainDb);
        for (size_t i = 0; i < noteSamples; ++i)
        {
            const double t = (double) i / sampleRate;
            // A 5 ms fade-in and 10 ms fade-out. For example, 2.5 ms into a note the envelope is
            // 0.5.
            const double envelope = std::min (1.0, t / 0.005) * std::min (1.0, (note.seconds - t) / 0.01); // no clicks
            samples.push_back (gain * (float) (envelope * std::sin (2.0 * juce::MathConstants<double>::pi * note.hz * t)));
        }
        // The rest is appended as zeros after each note.
        samples.resize (samples.size() + (size_t) (note.restSeconds * sampleRate), 0.0f);
    }

    for (size_t start = 0; start < samples.size(); start += blockSize)
    {
        // Cleared first, so the last partial block is zero-padded.
        buffer.clear();
        for (size_t i = 0; i < (size_t) blockSize && start + i < samples.size(); ++i)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, (int) i, samples[start + i]);
        processor.processBlock (buffer, midi);
    }
}

bool repainted (const VerbGraph::TickReport& report, juce::Rectangle<int> area)
{
    // Only the first numRepaints entries are valid, and the match must be exact.
    for (int i = 0; i < report.numRepaints; ++i)
        if (report.repaints[(size_t) i] == area)
            return true;
    return false;
}
} // namespace GraphTest
