#pragma once

#include "SetParameter.h"
#include "graph/VerbGraph.h"
#include "measure/MeasureReverb.h"
#include "plugin/VelmorVerbAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>

namespace GraphTest
{
constexpr int width = 758;
constexpr int height = 272;
constexpr double sampleRate = 48000.0;

// Runs `seconds` of audio through the processor: a sine at `gainDb` while `playing`, else silence.
void play (VelmorVerbAudioProcessor& processor, double seconds, bool playing, float gainDb = -12.0f);

// A real processor and the graph on it, laid out at the editor's size and visible (a component
// off the desktop counts as on screen when it and its parents are visible).
struct Fixture
{
    explicit Fixture (int view = 0, VerbGraph::AnalyzerHooks hooks = {});

    // Ticks until nothing changes any more (the first ticks repaint everything once).
    void settle();

    std::unique_ptr<VelmorVerbAudioProcessor> processor;
    std::unique_ptr<VerbGraph> graph;
};

// Analyzer hooks that signal `slept` whenever the analyzer thread goes to sleep and `started` as
// a full measurement begins (either may be null).
VerbGraph::AnalyzerHooks signallingHooks (juce::WaitableEvent* slept, juce::WaitableEvent* started);

// Analyzer hooks whose clock moves a second on every look, so every request counts as rested
// and is measured in full at once; `slept` is signalled whenever the analyzer goes to sleep.
VerbGraph::AnalyzerHooks restedHooks (juce::WaitableEvent& slept);

// Ticks the graph until it shows the final measurement of the processor's current settings
// (with the spectrum for the TONE view); false when none arrives within a minute.
bool waitForMeasurement (Fixture& fixture, juce::WaitableEvent& slept);

// The settings the graph asks the analyzer to measure for a record.
VerbSettings measuredSettings (VerbSettings settings);

// A measurement of `settings`, as the analyzer makes it at 48 kHz.
AnalysisResult measure (const VerbSettings& settings, bool full = true);

// A played phrase: groups of short notes close together, so that the reverb of one runs into the
// next, then single notes after long rests.
void playPhrase (VelmorVerbAudioProcessor& processor);

bool repainted (const VerbGraph::TickReport& report, juce::Rectangle<int> area);
} // namespace GraphTest
