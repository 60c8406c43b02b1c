#pragma once

#include "ValueHold.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** The level meter's numbers, rectangles and ballistics, kept apart from its component so that
    each can be checked without a window. Bars are in L, in R, out L, out R. */
namespace MeterModel
{
constexpr float topDb = 6.0f;
constexpr float silentDb = -48.0f; // at or below: no bar, no peak line, number "-inf"
constexpr float floorDb = -100.0f;
constexpr int numBars = 4;
constexpr int holdTicks = 30; // about a second at 33 ms

/** 0 at the top of a bar (+6 dB), 1 at its bottom (-48 dB). */
float dbToProportion (float db);

/** A linear peak in dB, never below -100 dB; silence, NaN and negative values read -100. */
float levelToDb (float linear);

inline bool isSilent (float db) { return !(db > silentDb); }

struct Layout
{
    juce::Rectangle<float> titleRow, numberRow, scaleColumn, barArea, inPair, outPair;
    std::array<juce::Rectangle<float>, numBars> barRects;

    /** The strip under the bars that the two numbers may touch, with a little slack at the sides. */
    juce::Rectangle<float> numberArea() const;

    /** The top of a bar (or a peak line) at `db` inside `bar`. */
    static float yFor (const juce::Rectangle<float>& bar, float db);
};

Layout layoutFor (float width, float height);

/** Levels and falling peak-hold lines, advanced once per timer tick. */
struct Ballistics
{
    std::array<float, numBars> levelDb{floorDb, floorDb, floorDb, floorDb};
    std::array<float, numBars> peakDb{floorDb, floorDb, floorDb, floorDb};
    std::array<int, numBars> holdTicks{};

    /** One tick with new levels (dB): a bar rises at once and falls a fifth of the way per tick;
        a peak stays 30 ticks, then falls 0.15 dB plus 0.5 % of its height above -48 dB per tick. */
    void step (const std::array<float, numBars>& newDb);
};

/** A readout in tenths of a dB, or INT_MIN while it reads "-inf". */
int readoutTenths (const ValueHold& readout);

/** "-inf", or the value with one decimal ("-3.2", "0.0"), no unit, no plus sign. */
juce::String readoutText (const ValueHold& readout);

/** Where a bar top or a peak line lands, in half physical pixels (`pixelsPerUnit` is twice the
    display scale); -2 when the value is silent. */
int pixelPosition (const juce::Rectangle<float>& bar, float db, float pixelsPerUnit);
} // namespace MeterModel
