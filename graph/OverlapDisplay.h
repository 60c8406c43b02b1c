#pragma once

#include "engine/OverlapHistory.h"

#include <cstdint>

// What the OVERLAP readout shows, smoothed from the overlap history on every timer tick: the
// share of the playing time in which the reverb ran into the next note, and the reverb level.
// A new value is shown at once after a pause, then every eight sub-steps (about 0.27 s) as the
// mean of those sub-steps, so the numbers stay readable while the music plays.
struct OverlapDisplay
{
    bool hasPlayingData = false; // some frame of the last 8 s was played at -50 dB or more
    bool percentShown = false;
    float percentValue = 0.0f;
    float percentSum = 0.0f;
    int percentCount = 0;
    bool levelShown = false;
    float levelValue = 0.0f;
    float levelSum = 0.0f;
    int levelCount = 0;
    double subStepAccumulator = 0.0;

    // One 50 ms tick: 1.5 sub-steps on average, so 30 a second.
    void update (const OverlapHistory& history);

    // Whether any of the newest frames carries input or reverb above -90 dB.
    static bool isActive (const OverlapHistory& history, int32_t framesPublished);
};
