#pragma once

#include "engine/VerbSettings.h"

#include <array>
#include <vector>

// The measured impulse response of one settings record: what the TONE and SHAPE views draw.
// A plain value, copied whole from the analyzer thread to the graph.
struct AnalysisResult
{
    static constexpr int numBands = 7;
    static constexpr std::array<double, numBands> bandCentreHz{125.0, 250.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0};
    static constexpr int referenceBand = 3; // 1000 Hz: DECAY is set for this band

    VerbSettings settings;                     // exactly as requested
    bool valid = false;                        // ran to its end and the response is not silent
    bool measured = false;                     // the record holds a measurement
    bool full = false;                         // spectrum and all seven bands
    bool preview = false;                      // rendered below 48 kHz while a control moves
    bool hasEarly = false;                     // the early reflections are audible
    double lengthSeconds = 0.0;                // rendered length
    double sampleRate = 48000.0;               // render rate
    std::vector<float> earlyEnvelope;          // mean power per 1 ms frame, early reflections only
    std::vector<float> lateEnvelope;           // mean power per 1 ms frame, late tail only
    float peakDb = -100.0f;                    // loudest 1 ms frame of the whole response; -200 when silent
    std::vector<float> spectrumHz;             // 1/6-octave centres (full only)
    std::vector<float> spectrumDb;             // level of each centre against the 500-2000 Hz mean
    std::array<float, numBands> bandDecay{};   // seconds to fall 60 dB; 0 where not measurable
    std::array<float, numBands> bandLevelDb{}; // band energy against the 1000 Hz band; -100 where empty
};
