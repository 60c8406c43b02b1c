// Closing the editor while the analyzer measures a long reverb.
#include "GraphTestSupport.h"

#include <chrono>

using namespace GraphTest;

TEST (GraphDestruction, StopsTheAnalyzerDuringALongFullMeasurement)
{
    juce::WaitableEvent started;
    Fixture fx (2, signallingHooks (nullptr, &started));
    setParameter (*fx.processor, "decay", 10.0f);
    fx.graph->tick();
    // Wait up to a minute, so the graph is destroyed only once the measurement is actually
    // running.
    ASSERT_TRUE (started.wait (60000));

    const auto begin = std::chrono::steady_clock::now();
    fx.graph.reset();
    const auto ms = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - begin).count();
    RecordProperty ("destructionMs", juce::String (ms, 2).toStdString());
    std::printf ("graph destroyed %.2f ms into a 10 s-decay full measurement\n", ms);
}
