#pragma once

#include "engine/OverlapHistory.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>

// The live part of the OVERLAP view: the last eight seconds of the overlap history as a white
// input line, a blue reverb area, amber where the reverb ran into the next note, and markers on
// the notes it ran into. The history is copied first (the audio thread keeps writing it, and no
// lock is taken), then the paths are built from the copy, then drawn. The paths and the gradient
// are kept from paint to paint, so painting does not allocate once they have grown.
class OverlapTimeline
{
public:
    // The newest frames of the history as one pass read them.
    struct Snapshot
    {
        int32_t framesPublished = 0;
        int32_t firstFrame = 0; // frame number of entry 0
        int count = 0;          // entries in use, at most numFrames
        std::array<float, OverlapHistory::numFrames> dryDb{}, wetDb{};
        std::array<bool, OverlapHistory::numFrames> overlap{}, onset{};
    };

    // Reads `framesPublished` once and copies the frames it covers. A value that is not a
    // number (never written by the engine) reads as silence, so a torn read cannot draw garbage.
    static void read (const OverlapHistory&, Snapshot&);

    struct Geometry
    {
        juce::Rectangle<float> plot, markerStrip;
    };

    // A stretch of frames where the reverb ran into the next note, as drawn.
    struct Run
    {
        int first = 0, last = 0; // entries of the snapshot
        float x0 = 0.0f, x1 = 0.0f;
        float top = 0.0f; // highest point of its amber top line
    };

    // Reads the history and builds every path from what it read.
    void update (const OverlapHistory&, const Geometry&);

    // Builds every path from a snapshot made elsewhere.
    void build (const Snapshot&, const Geometry&);

    const Snapshot& getSnapshot() const noexcept { return snapshot; }

    // Draws what `build` made; the amber gradient starts at each run's highest point.
    void draw (juce::Graphics&);

    // x of entry `i`; the newest frame lies on the plot's right edge, one 399 older on the left.
    float xOf (int entry) const noexcept;
    // y of a level: 0 dB at the top of the plot, -60 dB and below at the bottom.
    float yOf (float db) const noexcept;
    // y of the reverb of entry `i` as the amber runs draw it (silence on the bottom).
    float amberY (int entry) const noexcept;

    const juce::Path& getReverbFill() const noexcept { return reverbFill; }
    const juce::Path& getReverbLine() const noexcept { return reverbLine; }
    const juce::Path& getInputLine() const noexcept { return inputLine; }
    const juce::Path& getAmberTopLine() const noexcept { return amberTop; }
    const juce::Path& getNoteDots() const noexcept { return noteDots; }
    const juce::Path& getNoteTriangles() const noexcept { return noteTriangles; }
    int getNumRuns() const noexcept { return numRuns; }
    const Run& getRun (int i) const noexcept { return runs[(size_t) i]; }

    // The fill of one amber run.
    void runPath (const Run&, juce::Path& path) const;

private:
    void buildPaths();
    void buildReverb();
    void buildRuns();
    void buildNoteMarkers();
    void buildInputLine();

    Snapshot snapshot;
    Geometry geometry;
    float step = 0.0f;

    juce::Path reverbFill, reverbLine, inputLine, amberTop, noteDots, noteTriangles;
    juce::Path amberFill;
    std::array<Run, OverlapHistory::numFrames / 2> runs; // a run is at least two frames long
    int numRuns = 0;
    juce::ColourGradient amberGradient;
    float gradientPlotHeight = -1.0f;
};
