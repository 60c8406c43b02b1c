// The OVERLAP readout's smoothing, fed from a history filled by hand.
#include "graph/OverlapDisplay.h"

#include <gtest/gtest.h>

namespace
{
// Publishes `frames` frames of playing at -20 dB with the reverb at `wetDb`; the first
// `muddy` of them overlap the next note.
void fill (OverlapHistory& history, int frames, int muddy, float wetDb, float dryDb = -20.0f)
{
    for (int s = 0; s < frames; ++s)
        history.store (s, dryDb, wetDb, s < muddy, s == 0);
    history.publish (frames);
}
} // namespace

TEST (OverlapDisplay, NothingIsShownBeforeAnyPlaying)
{
    OverlapHistory history;
    OverlapDisplay display;
    for (int i = 0; i < 10; ++i)
        display.update (history);

    EXPECT_FALSE (display.hasPlayingData);
    EXPECT_FALSE (display.percentShown);
    EXPECT_FALSE (display.levelShown);
    EXPECT_FALSE (OverlapDisplay::isActive (history, 0));
}

TEST (OverlapDisplay, ShowsAtOnceThenTheMeanOfEverySubStepsInGroupsOfEight)
{
    OverlapHistory history;
    OverlapDisplay display;
    fill (history, 200, 50, -30.0f);

    display.update (history); // one sub-step: shown at once
    ASSERT_TRUE (display.percentShown);
    EXPECT_FLOAT_EQ (display.percentValue, 25.0f);
    EXPECT_FLOAT_EQ (display.levelValue, -30.0f);

    // Sub-steps alternate 2, 1, 2, 1, 2 per tick: the eighth after five more ticks.
    fill (history, 200, 100, -40.0f);
    for (int tick = 0; tick < 4; ++tick)
    {
        display.update (history);
        EXPECT_FLOAT_EQ (display.percentValue, 25.0f) << tick;
    }
    display.update (history);
    EXPECT_FLOAT_EQ (display.percentValue, 50.0f);
    EXPECT_FLOAT_EQ (display.levelValue, -40.0f);
}

TEST (OverlapDisplay, APauseClearsTheReadoutAndTheNextNoteShowsAtOnce)
{
    OverlapHistory history;
    OverlapDisplay display;
    fill (history, 400, 40, -30.0f);
    display.update (history);
    ASSERT_TRUE (display.percentShown);

    fill (history, 400, 0, -100.0f, -60.0f); // eight seconds below the playing threshold
    display.update (history);
    EXPECT_FALSE (display.hasPlayingData);
    EXPECT_FALSE (display.percentShown);
    EXPECT_FALSE (display.levelShown);
    EXPECT_EQ (display.percentValue, 0.0f);
    EXPECT_TRUE (OverlapDisplay::isActive (history, 400)); // -60 dB is still above -90

    fill (history, 400, 100, -30.0f);
    display.update (history);
    EXPECT_FLOAT_EQ (display.percentValue, 25.0f);
}

TEST (OverlapDisplay, OnlyTheNewest400FramesCount)
{
    OverlapHistory history;
    OverlapDisplay display;
    // 600 frames written: the 200 oldest, all muddy, have been overwritten by clean ones.
    for (int s = 0; s < 600; ++s)
        history.store (s, -20.0f, -30.0f, s < 200, false);
    history.publish (600);

    display.update (history);
    EXPECT_FLOAT_EQ (display.percentValue, 0.0f);
}
