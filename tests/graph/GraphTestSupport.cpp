#include "GraphTestSupport.h"

#include <cmath>

namespace GraphTest
{
void setParameter (VelmorVerbAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void play (VelmorVerbAudioProcessor& processor, double seconds, bool playing, float gainDb)
{
    constexpr int blockSize = 480;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const float gain = juce::Decibels::decibelsToGain (gainDb);
    const int blocks = (int) std::ceil (seconds * sampleRate / blockSize);

    for (int b = 0; b < blocks; ++b)
    {
        for (int i = 0; i < blockSize; ++i)
        {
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

bool repainted (const VerbGraph::TickReport& report, juce::Rectangle<int> area)
{
    for (int i = 0; i < report.numRepaints; ++i)
        if (report.repaints[(size_t) i] == area)
            return true;
    return false;
}
} // namespace GraphTest
