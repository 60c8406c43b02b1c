#pragma once

#include "AnalysisResult.h"
#include "MeasureWorkspace.h"

#include <functional>

// How to measure: the render rate, the flags to record, and a cancel test polled between
// render chunks, FFT segments and bands (empty: never cancel).
struct MeasureOptions
{
    double sampleRate = 48000.0;
    bool measured = true;
    bool full = true;
    std::function<bool()> shouldCancel;
};

// Renders the wet impulse response of `settings` with the workspace's two engines (early
// reflections and late tail apart) and analyses it. A cancelled measurement returns what it
// had filled in so far, never `valid`.
AnalysisResult measureReverb (MeasureWorkspace& workspace, const VerbSettings& settings, const MeasureOptions& options);

// The analysis alone, of the responses already in the workspace (earlyLeft/earlyRight, which may
// be shorter, and lateLeft/lateRight, whose length is the response length). Fills `result` from
// its envelopes on; returns false when cancelled. The late vectors hold the whole response
// afterwards.
bool analyseImpulseResponse (MeasureWorkspace& workspace, const MeasureOptions& options, AnalysisResult& result);
