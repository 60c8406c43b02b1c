/*
 * Turns peak levels into what the level meter draws: dB conversions, the rectangles of its title,
 * scale, bars and numbers, the per-tick rise and fall of bars and peak lines, and the text and
 * pixel rows of its readouts. Levels pass through levelToDb, then Ballistics::step once per tick.
 * layoutFor's bar rectangles with yFor and pixelPosition place the results, and readoutText
 * formats a ValueHold.
 */
#include "MeterModel.h"

#include <climits>
#include <cmath>

namespace MeterModel
{
namespace
{
constexpr float rangeDb = topDb - silentDb; // 54 dB from top to bottom
constexpr float ceilingDb = 200.0f;         // keeps an infinite input from poisoning the ballistics
constexpr float fallStepDb = 0.15f;
} // namespace

float dbToProportion (float db)
{
    // Example: -21 dB gives (6 + 21) / 54 = 0.5, half way down the bar.
    return juce::jlimit (0.0f, 1.0f, (topDb - db) / rangeDb);
}

float levelToDb (float linear)
{
    // The negated test sends NaN as well as zero and negative values to the floor.
    if (!(linear > 0.0f))
        return floorDb;

    return juce::jlimit (floorDb, ceilingDb, 20.0f * std::log10 (linear));
}

juce::Rectangle<float> Layout::numberArea() const
{
    return {numberRow.getX() - 4.0f, numberRow.getY(), juce::jmax (0.0f, numberRow.getWidth() + 8.0f),
            juce::jmax (0.0f, numberRow.getHeight())};
}

float Layout::yFor (const juce::Rectangle<float>& bar, float db)
{
    return bar.getY() + bar.getHeight() * dbToProportion (db);
}

Layout layoutFor (float width, float height)
{
    Layout l;
    // A 6-px margin on every side. Example: 200 × 300 gives e 188, a 16-px title, an 18-px number
    // row at y 276, and bars 254 tall.
    const auto e = juce::jmax (0.0f, width - 12.0f);
    const auto c = juce::jmax (0.0f, height - 12.0f);
    const auto t = juce::jmin (c, 16.0f);
    l.titleRow = {6.0f, 6.0f, e, t};

    const auto y = 6.0f + t;
    const auto r = c - t;
    const auto n = juce::jmin (r, 18.0f);
    l.numberRow = {6.0f, y + r - n, e, n};
    const auto b = r - n;

    const auto s = juce::jmin (e, 24.0f);
    l.scaleColumn = {6.0f, y, s, b};
    l.barArea = {6.0f + s, y, e - s, b};

    const auto a = l.barArea.getWidth();
    const auto half = a / 2.0f;
    // Each pair keeps 2 px clear on both sides; a 164-px bar area gives pairs 78 px wide.
    l.inPair = {l.barArea.getX() + 2.0f, y, juce::jmax (0.0f, half - 4.0f), b};
    l.outPair = {l.barArea.getX() + half + 2.0f, y, juce::jmax (0.0f, a - half - 4.0f), b};

    const auto split = [b, y] (const juce::Rectangle<float>& pair, juce::Rectangle<float>& left, juce::Rectangle<float>& right)
    {
        const auto p = pair.getWidth();
        // Example: a 78-px pair gives bars of 38 px with a 2-px gap.
        const auto leftWidth = juce::jmax (0.0f, juce::jmin (p, (p - 2.0f) / 2.0f)); // a pair under 2 px wide has no bars
        left = {pair.getX(), y, leftWidth, b};
        right = {pair.getX() + leftWidth + 2.0f, y, juce::jmax (0.0f, p - leftWidth - 2.0f), b};
    };
    split (l.inPair, l.barRects[0], l.barRects[1]);
    split (l.outPair, l.barRects[2], l.barRects[3]);
    return l;
}

void Ballistics::step (const std::array<float, numBars>& newDb)
{
    for (size_t i = 0; i < (size_t) numBars; ++i)
    {
        const auto v = newDb[i];
        // Falling levels move a fifth of the way: a level of -10 with a new value of -20 becomes
        // -18.
        levelDb[i] = v >= levelDb[i] ? v : v * 0.19999999f + levelDb[i] * 0.8f;

        float q;
        if (v >= peakDb[i])
        {
            holdTicks[i] = MeterModel::holdTicks;
            q = v;
        }
        else if (holdTicks[i] >= 1)
        {
            --holdTicks[i];
            q = peakDb[i];
        }
        else
        {
            // Example: a peak of -8 dB after its hold falls by 40 × 0.005 + 0.15, to -8.35 dB.
            const auto fallen = peakDb[i] - (peakDb[i] - silentDb) * 0.1f * 0.05f - fallStepDb;
            q = juce::jmax (fallen, v);
        }

        // A peak line never sits below its bar's level.
        peakDb[i] = juce::jmax (levelDb[i], q);
    }
}

int readoutTenths (const ValueHold& readout)
{
    if (!readout.valid || isSilent (readout.shown))
        return INT_MIN;

    return juce::roundToInt (readout.shown * 10.0f);
}

juce::String readoutText (const ValueHold& readout)
{
    const auto tenths = readoutTenths (readout);
    if (tenths == INT_MIN)
        return "-inf";

    // The sign is written apart so that tenths of -5 read "-0.5"; -32 reads "-3.2".
    const auto magnitude = std::abs (tenths);
    return (tenths < 0 ? "-" : "") + juce::String (magnitude / 10) + "." + juce::String (magnitude % 10);
}

int pixelPosition (const juce::Rectangle<float>& bar, float db, float pixelsPerUnit)
{
    if (isSilent (db))
        return -2;

    return juce::roundToInt (Layout::yFor (bar, db) * pixelsPerUnit);
}
} // namespace MeterModel
