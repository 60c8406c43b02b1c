// The measurement of the real engine's impulse response.
#include "measure/MeasureReverb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
MeasureOptions optionsAt (double rate, bool full)
{
    MeasureOptions options;
    options.sampleRate = rate;
    options.full = full;
    return options;
}

VerbSettings withType (int type)
{
    VerbSettings s;
    s.type = type;
    return s;
}

size_t framesFor (double lengthSeconds, double rate)
{
    const long samples = std::lround (lengthSeconds * rate);
    const long hop = std::lround (0.001 * rate);
    return (size_t) ((samples + hop - 1) / hop);
}

bool allZero (const std::vector<float>& values, size_t from = 0)
{
    return std::all_of (values.begin() + (long) std::min (from, values.size()), values.end(),
                        [] (float v)
                        { return v == 0.0f; });
}
} // namespace

// The response runs for the pre-delay, 1.2 x DECAY and 150 ms more, within 0.5 to 12 s, taken
// from the settings the engine actually plays.
TEST (MeasureReverb, RenderLengthFollowsPreDelayAndDecay)
{
    struct Case
    {
        const char* name;
        float decay;
        float predelay;
        double rate;
        double expectedSeconds;
    };

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"default", 1.8f, 20.0f, 48000.0, 0.02 + 1.2 * 1.8f + 0.15},
        {"long pre-delay", 2.0f, 250.0f, 24000.0, 0.25 + 1.2 * 2.0f + 0.15},
        {"decay 30 s stops at 12 s", 30.0f, 20.0f, 24000.0, 12.0},
        {"decay 0.1 s, no pre-delay: at least 0.5 s", 0.1f, 0.0f, 48000.0, 0.5},
        {"pre-delay beyond its range plays 250 ms", 1.0f, 900.0f, 24000.0, 0.25 + 1.2 + 0.15},
        {"NaN decay plays the initial 1.8 s", nan, 20.0f, 24000.0, 0.02 + 1.2 * 1.8f + 0.15},
    };

    MeasureWorkspace workspace;

    for (const auto& c : cases)
    {
        VerbSettings s;
        s.decay = c.decay;
        s.predelay = c.predelay;
        const auto result = measureReverb (workspace, s, optionsAt (c.rate, false));

        EXPECT_NEAR (result.lengthSeconds, c.expectedSeconds, 1.0e-6) << c.name;
        EXPECT_EQ (result.lateEnvelope.size(), framesFor (c.expectedSeconds, c.rate)) << c.name;
        EXPECT_EQ (result.earlyEnvelope.size(), result.lateEnvelope.size()) << c.name;
        EXPECT_TRUE (result.valid) << c.name;
    }
}

// Room and Hall have early reflections, confined to the pre-delay and 150 ms after it; Plate has
// none at all. Every type measures the wet reverb whatever MIX and DUCK the request carries.
TEST (MeasureReverb, EarlyReflectionsByType)
{
    struct Case
    {
        int type;
        bool hasEarly;
    };

    MeasureWorkspace workspace;

    for (const Case c : {Case{0, true}, Case{1, true}, Case{2, false}})
    {
        VerbSettings requested = withType (c.type);
        requested.mix = 0.0f;
        requested.duck = 1.0f;
        const auto result = measureReverb (workspace, requested, optionsAt (48000.0, false));

        EXPECT_TRUE (result.valid) << c.type;
        EXPECT_TRUE (result.measured) << c.type;
        EXPECT_FALSE (result.preview) << c.type;
        EXPECT_EQ (result.sampleRate, 48000.0);
        EXPECT_EQ (result.settings.mix, 0.0f) << "the record keeps the request as it was";
        EXPECT_EQ (result.settings.duck, 1.0f);
        EXPECT_GT (result.peakDb, -60.0f) << c.type;
        EXPECT_LT (result.peakDb, 20.0f) << c.type;
        EXPECT_EQ (result.hasEarly, c.hasEarly) << c.type;

        const size_t earlyFrames = (size_t) std::ceil ((0.02 + 0.15) * 1000.0);
        EXPECT_TRUE (allZero (result.earlyEnvelope, earlyFrames)) << c.type;
        EXPECT_EQ (allZero (result.earlyEnvelope), !c.hasEarly) << c.type;
        EXPECT_FALSE (allZero (result.lateEnvelope)) << c.type;

        VerbSettings wetOnly = requested;
        wetOnly.mix = 1.0f;
        wetOnly.duck = 0.0f;
        const auto wet = measureReverb (workspace, wetOnly, optionsAt (48000.0, false));
        EXPECT_EQ (wet.lateEnvelope, result.lateEnvelope) << c.type;
        EXPECT_EQ (wet.earlyEnvelope, result.earlyEnvelope) << c.type;
    }
}

// Without `full` only the 1 kHz band is measured and there is no spectrum; with it, all seven
// bands ring and the spectrum runs from 20 Hz to 0.45 x the rate.
TEST (MeasureReverb, FullMeasuresSpectrumAndAllBands)
{
    struct Case
    {
        double rate;
        bool full;
    };

    MeasureWorkspace workspace;

    for (const Case c : {Case{48000.0, false}, Case{48000.0, true}, Case{24000.0, true}})
    {
        const auto result = measureReverb (workspace, VerbSettings(), optionsAt (c.rate, c.full));
        const std::string label = std::to_string ((int) c.rate) + (c.full ? " full" : " 1 kHz only");

        ASSERT_TRUE (result.valid) << label;
        EXPECT_EQ (result.full, c.full) << label;
        EXPECT_EQ (result.preview, c.rate < 48000.0) << label;
        EXPECT_EQ (result.bandLevelDb[3], 0.0f) << label;
        EXPECT_NEAR (result.bandDecay[3], 1.8, 0.18) << label;

        for (int band = 0; band < AnalysisResult::numBands; ++band)
        {
            if (band == 3)
                continue;

            if (c.full)
            {
                EXPECT_GT (result.bandDecay[(size_t) band], 0.05f) << label << ", band " << band;
                EXPECT_GT (result.bandLevelDb[(size_t) band], -60.0f) << label << ", band " << band;
            }
            else
            {
                EXPECT_EQ (result.bandDecay[(size_t) band], 0.0f) << label << ", band " << band;
                EXPECT_EQ (result.bandLevelDb[(size_t) band], -100.0f) << label << ", band " << band;
            }
        }

        if (!c.full)
        {
            EXPECT_TRUE (result.spectrumHz.empty()) << label;
            continue;
        }

        const double top = 0.45 * c.rate < 20000.0 ? 0.45 * c.rate : 20000.0;
        ASSERT_FALSE (result.spectrumHz.empty()) << label;
        EXPECT_EQ (result.spectrumDb.size(), result.spectrumHz.size()) << label;
        EXPECT_FLOAT_EQ (result.spectrumHz.front(), 20.0f) << label;
        EXPECT_LE (result.spectrumHz.back(), top) << label;
        EXPECT_GT (result.spectrumHz.back() * std::pow (2.0, 1.0 / 6.0), top) << label;

        for (size_t i = 0; i < result.spectrumDb.size(); ++i)
            EXPECT_TRUE (std::isfinite (result.spectrumDb[i])) << label << ", " << result.spectrumHz[i] << " Hz";
    }
}

// Wherever the measurement is stopped it returns a record that is not valid, and the next
// measurement in the same workspace is exactly what a fresh workspace gives, whatever rate
// ran before it.
TEST (MeasureReverb, CancelledAnywhereIsNotValidAndLeavesTheWorkspaceClean)
{
    VerbSettings settings = withType (0);
    settings.decay = 0.6f;

    MeasureWorkspace fresh;
    const auto reference = measureReverb (fresh, settings, optionsAt (48000.0, true));
    ASSERT_TRUE (reference.valid);

    int polls = 0;
    auto counting = optionsAt (48000.0, true);
    counting.shouldCancel = [&polls]
    { ++polls; return false; };
    MeasureWorkspace counted;
    EXPECT_TRUE (measureReverb (counted, settings, counting).valid);

    // The early render, the late render, the spectrum and the bands each poll at least once.
    const int earlyPolls = (int) std::ceil (std::lround (48000.0 * 0.17) / 512.0);
    ASSERT_GT (polls, earlyPolls + 12);

    MeasureWorkspace reused;
    measureReverb (reused, settings, optionsAt (24000.0, false));

    // Stops in the early render, at the start of the late one, and at each of the last polls:
    // the FFT segments and the bands.
    std::vector<int> stops{1, earlyPolls, earlyPolls + 1};

    for (int stopAt = polls - 10; stopAt <= polls; ++stopAt)
        stops.push_back (stopAt);

    for (int stopAt : stops)
    {
        int count = 0;
        auto options = optionsAt (48000.0, true);
        options.shouldCancel = [&count, stopAt]
        { return ++count >= stopAt; };
        const auto cancelled = measureReverb (reused, settings, options);

        EXPECT_FALSE (cancelled.valid) << "stopped at poll " << stopAt << " of " << polls;
        EXPECT_FALSE (cancelled.full) << "stopped at poll " << stopAt;
        EXPECT_EQ (count, stopAt) << "polling goes on after a stop";
    }

    const auto again = measureReverb (reused, settings, optionsAt (48000.0, true));
    EXPECT_EQ (again.earlyEnvelope, reference.earlyEnvelope);
    EXPECT_EQ (again.lateEnvelope, reference.lateEnvelope);
    EXPECT_EQ (again.spectrumDb, reference.spectrumDb);
    EXPECT_EQ (again.bandDecay, reference.bandDecay);
    EXPECT_EQ (again.bandLevelDb, reference.bandLevelDb);
    EXPECT_EQ (again.peakDb, reference.peakDb);
}

// The engine plays a rate that is not a positive number at 48 kHz, and the measurement follows.
TEST (MeasureReverb, RateThatIsNotAPositiveNumberMeasuresAt48kHz)
{
    MeasureWorkspace workspace;
    VerbSettings settings;
    settings.decay = 0.3f;

    for (double rate : {0.0, -24000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    {
        const auto result = measureReverb (workspace, settings, optionsAt (rate, false));
        EXPECT_EQ (result.sampleRate, 48000.0) << rate;
        EXPECT_FALSE (result.preview) << rate;
        EXPECT_TRUE (result.valid) << rate;
        EXPECT_EQ (result.lateEnvelope.size(), framesFor (result.lengthSeconds, 48000.0)) << rate;
    }
}
