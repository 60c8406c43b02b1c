/*
 * Checks MeterModel's pure pieces one at a time: the rectangles the meter is laid out in, the
 * mapping from linear level to dB and to a height on the bar, the -48 dB silence threshold shared
 * by bars and readout, the text of the number readout, and the per-tick ballistics of bar and
 * peak. Each test builds its inputs directly, so no editor or audio thread is involved.
 */
#include "editor/MeterModel.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace MeterModel;

namespace
{
// Compares every edge separately so a failure names which rectangle and which coordinate is off.
void expectRect (const juce::Rectangle<float>& actual, float x, float y, float w, float h, const char* what)
{
    EXPECT_FLOAT_EQ (actual.getX(), x) << what;
    EXPECT_FLOAT_EQ (actual.getY(), y) << what;
    EXPECT_FLOAT_EQ (actual.getWidth(), w) << what;
    EXPECT_FLOAT_EQ (actual.getHeight(), h) << what;
}

// A single push makes the hold show exactly `db`, giving readoutText and readoutTenths a known
// value.
ValueHold readoutShowing (float db)
{
    ValueHold readout;
    readout.push (db);
    return readout;
}
} // namespace

TEST (MeterLayout, TheEditorsMeter)
{
    // With 110 x 272 and a 6 px margin, the 16 px title row and the 18 px number row take the top
    // and bottom, leaving 226 px of height; the 24 px scale column leaves 74 px for the bars.
    const auto l = layoutFor (110.0f, 272.0f);

    expectRect (l.titleRow, 6, 6, 98, 16, "title row");
    expectRect (l.numberRow, 6, 248, 98, 18, "number row");
    expectRect (l.scaleColumn, 6, 22, 24, 226, "scale column");
    expectRect (l.barArea, 30, 22, 74, 226, "bar area");
    expectRect (l.inPair, 32, 22, 33, 226, "in pair");
    expectRect (l.outPair, 69, 22, 33, 226, "out pair");
    // Each 33 px pair holds two 15.5 px bars with a 2 px gap between them.
    expectRect (l.barRects[0], 32, 22, 15.5f, 226, "in L");
    expectRect (l.barRects[1], 49.5f, 22, 15.5f, 226, "in R");
    expectRect (l.barRects[2], 69, 22, 15.5f, 226, "out L");
    expectRect (l.barRects[3], 86.5f, 22, 15.5f, 226, "out R");
    // The number area reaches 4 px past the number row on each side: x 2, width 106.
    expectRect (l.numberArea(), 2, 248, 106, 18, "number area");
}

TEST (MeterLayout, TinySizesGiveEmptyRectanglesNeverNegativeOnes)
{
    // Includes zero and sizes narrower than the margins plus the scale column, where subtraction
    // alone would go negative.
    for (auto size : {juce::Point<float>{0, 0}, {10, 10}, {20, 30}, {14, 200}})
    {
        const auto l = layoutFor (size.x, size.y);
        for (auto& r : {l.titleRow, l.numberRow, l.scaleColumn, l.barArea, l.inPair, l.outPair, l.barRects[0], l.barRects[1], l.barRects[2], l.barRects[3]})
        {
            EXPECT_GE (r.getWidth(), 0.0f) << size.toString();
            EXPECT_GE (r.getHeight(), 0.0f) << size.toString();
        }
    }
}

TEST (MeterScale, LevelsAndTheirPlaceOnTheBar)
{
    const juce::Rectangle<float> bar (32, 22, 15.5f, 226);

    struct Case
    {
        float linear;
        float expectedDb;
        float expectedY;
    };
    // The bar spans +6 dB at the top to -48 dB at the bottom, 54 dB over 226 px; for example, -12
    // dB is 18 dB below the top, about 75.3 px down. Levels above +6 pin to the top and -100 pins
    // to the bottom.
    const Case cases[] = {
        {1.0f, 0.0f, 22.0f + 226.0f * 6.0f / 54.0f},           // 0 dB: 6/54 below the top
        {2.0f, 6.0206f, 22.0f},                                // +6 dB and above: a full bar
        {10.0f, 20.0f, 22.0f},                                 //
        {0.25118864f, -12.0f, 22.0f + 226.0f * 18.0f / 54.0f}, // -12 dB
        {0.004f, -47.9588f, 22.0f + 226.0f * 53.9588f / 54.0f},
        {0.0f, -100.0f, 248.0f},
    };

    for (auto& c : cases)
    {
        EXPECT_NEAR (levelToDb (c.linear), c.expectedDb, 1.0e-3f) << c.linear;
        EXPECT_NEAR (Layout::yFor (bar, levelToDb (c.linear)), c.expectedY, 1.0e-3f) << c.linear;
    }
}

TEST (MeterScale, SilenceThresholdForBarsPeaksAndNumbers)
{
    const juce::Rectangle<float> bar (32, 22, 15.5f, 226);

    // Just above the threshold the bar, its pixel position and the readout all still show
    // something.
    EXPECT_FALSE (isSilent (levelToDb (0.004f))); // -47.96 dB: a thin bar at the very bottom
    EXPECT_NE (pixelPosition (bar, levelToDb (0.004f), 2.0f), -2);
    EXPECT_EQ (readoutText (readoutShowing (levelToDb (0.004f))), "-48.0");

    EXPECT_TRUE (isSilent (levelToDb (0.0039f))); // -48.18 dB: nothing at all
    EXPECT_EQ (pixelPosition (bar, levelToDb (0.0039f), 2.0f), -2);
    EXPECT_EQ (readoutText (readoutShowing (levelToDb (0.0039f))), "-inf");
    // Exactly -48 dB already counts as silent, and readoutTenths reports it as INT_MIN.
    EXPECT_TRUE (isSilent (-48.0f));
    EXPECT_EQ (readoutTenths (readoutShowing (-48.0f)), INT_MIN);
}

TEST (MeterScale, InputsThatAreNotLevelsStayFinite)
{
    // Negative, NaN and vanishingly small inputs all land on the -100 dB floor.
    EXPECT_EQ (levelToDb (-0.5f), -100.0f);
    EXPECT_EQ (levelToDb (std::nanf ("")), -100.0f);
    EXPECT_TRUE (std::isfinite (levelToDb (std::numeric_limits<float>::infinity())));
    EXPECT_EQ (levelToDb (1.0e-30f), -100.0f);

    Ballistics b;
    for (int i = 0; i < 100; ++i)
    {
        // A single infinite first step followed by 99 silent steps must not leave any peak
        // non-finite.
        const auto v = levelToDb (i == 0 ? std::numeric_limits<float>::infinity() : 0.0f);
        b.step ({v, v, v, v});
    }
    for (auto p : b.peakDb)
        EXPECT_TRUE (std::isfinite (p));
}

TEST (MeterReadout, TextHasOneDecimalNoUnitNoPlusSign)
{
    struct Case
    {
        float db;
        const char* text;
    };
    // Rounds to tenths; -0.04 shows "0.0" with no minus sign, and -48 dB or lower shows "-inf".
    const Case cases[] = {{-3.2f, "-3.2"}, {-3.24f, "-3.2"}, {-3.26f, "-3.3"}, {0.0f, "0.0"}, {-0.04f, "0.0"}, {2.5f, "2.5"}, {6.02f, "6.0"}, {-47.96f, "-48.0"}, {-48.0f, "-inf"}, {-100.0f, "-inf"}};
    for (auto& c : cases)
        EXPECT_EQ (readoutText (readoutShowing (c.db)), c.text) << c.db;

    EXPECT_EQ (readoutText (ValueHold{}), "-inf"); // nothing pushed yet
}

TEST (MeterBallistics, LoudBlockThenSilenceBarFallsAFifthPerTickPeakHoldsThirtyTicksThenFalls)
{
    Ballistics b;
    b.step ({0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ (b.levelDb[0], 0.0f);
    EXPECT_EQ (b.peakDb[0], 0.0f);

    const std::array<float, 4> silence{-100.0f, -100.0f, -100.0f, -100.0f};
    float expectedLevel = 0.0f;
    for (int tick = 1; tick <= 30; ++tick)
    {
        b.step (silence);
        // The bar moves a fifth of the way to its target on each tick; on tick 1 it goes from 0 to
        // -20.
        expectedLevel += (-100.0f - expectedLevel) * 0.2f;
        EXPECT_NEAR (b.levelDb[0], expectedLevel, 1.0e-3f) << "tick " << tick;
        EXPECT_EQ (b.peakDb[0], 0.0f) << "tick " << tick; // held
    }

    b.step (silence);
    // After the 30 hold ticks the first fall is 0.15 + 0.005 * 48 = 0.39 dB.
    EXPECT_NEAR (b.peakDb[0], -0.39f, 1.0e-5f); // 0.15 dB + 0.5 % of the 48 dB above the floor
    b.step (silence);
    EXPECT_NEAR (b.peakDb[0], -0.39f - (0.15f + 0.005f * (48.0f - 0.39f)), 1.0e-4f);
}

TEST (MeterBallistics, PeakNeverBelowTheBarAndANewPeakRestartsTheHold)
{
    Ballistics b;
    b.step ({-6.0f, -100.0f, -100.0f, -100.0f});
    for (int i = 0; i < 40; ++i)
        b.step ({-100.0f, -100.0f, -100.0f, -100.0f});
    const auto falling = b.peakDb[0];
    EXPECT_LT (falling, -6.0f);

    // An input below the falling peak leaves the fall running instead of restarting the hold.
    b.step ({-20.0f, -100.0f, -100.0f, -100.0f}); // below the falling peak: the fall goes on
    EXPECT_LT (b.peakDb[0], falling);
    EXPECT_GE (b.peakDb[0], b.levelDb[0]);

    b.step ({-3.0f, -100.0f, -100.0f, -100.0f});
    EXPECT_EQ (b.peakDb[0], -3.0f);
    // A new, higher peak sets the hold back to its full 30 ticks.
    EXPECT_EQ (b.holdTicks[0], 30);
    EXPECT_EQ (b.levelDb[1], b.levelDb[2]); // the other bars went their own way
}
