// The rest between notes: once the input is silent and the tail has died away, the engine
// stops running its network, and the next note must sound as if it never had.
#include "EngineTestSupport.h"
#include "engine/LfoPhase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

using namespace EngineTestSupport;

namespace
{
using Change = std::function<void (double seconds, VerbSettings&)>;

struct Render
{
    Stereo out;
    int restingBlocks = 0;
};

// Blocks of `blockSize` through a fresh engine with one or two channels; `change` edits the
// settings by the time of the block's first sample.
Render renderWithRest (bool restAllowed, const VerbSettings& initial, const Stereo& input, double rate, int blockSize,
                       int channels, const Change& change)
{
    VerbEngine engine;
    engine.setRestAllowed (restAllowed);
    engine.setSettings (initial);
    engine.prepare (rate, channels);

    Render r;
    r.out = input;
    VerbSettings settings = initial;
    const int total = (int) input.left.size();
    juce::AudioBuffer<float> block (channels, blockSize);

    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min (blockSize, total - start);
        block.setSize (channels, n, false, false, true);
        std::memcpy (block.getWritePointer (0), input.left.data() + start, sizeof (float) * (size_t) n);

        if (channels == 2)
            std::memcpy (block.getWritePointer (1), input.right.data() + start, sizeof (float) * (size_t) n);

        if (change)
            change (start / rate, settings);

        engine.setSettings (settings);
        engine.process (block);
        r.restingBlocks += engine.isResting() ? 1 : 0;
        std::memcpy (r.out.left.data() + start, block.getReadPointer (0), sizeof (float) * (size_t) n);
        std::memcpy (r.out.right.data() + start, block.getReadPointer (channels - 1), sizeof (float) * (size_t) n);
    }

    return r;
}

// A short note of noise, silence, and a second note that starts at `secondAt` samples.
Stereo twoNotes (double rate, int secondAt, double seconds)
{
    auto s = noise ((int) (rate * seconds), 0.5f, 11);
    const int firstEnds = (int) (rate * 0.15);
    const int secondEnds = secondAt + (int) (rate * 0.2);

    for (int i = 0; i < (int) s.left.size(); ++i)
    {
        if ((i >= firstEnds && i < secondAt) || i >= secondEnds)
        {
            s.left[(size_t) i] = 0.0f;
            s.right[(size_t) i] = 0.0f;
        }
    }

    return s;
}

struct Case
{
    const char* name;
    int type;
    double rate;
    int blockSize;
    int channels;
    float duck;
    float mix;
    Change change;
};

void setAt (double seconds, double at, VerbSettings& s, const std::function<void (VerbSettings&)>& edit)
{
    if (seconds >= at)
        edit (s);
}
} // namespace

TEST (VerbEngineRest, SilenceThenANoteSoundsAsWithoutTheRest)
{
    const auto glideAll = [] (VerbSettings& s)
    {
        s.decay = 0.6f;
        s.size = 0.9f;
        s.predelay = 70.0f;
        s.lowcut = 400.0f;
        s.lowdamp = 0.6f;
        s.highdamp = 0.1f;
        s.mix = 0.7f;
    };

    // clang-format off
    const Case cases[] = {
        { "Hall at rest",                             1, 48000.0,  512, 2, 0.0f, 1.0f, {} },
        { "Room, blocks of 64, 44.1 kHz",             0, 44100.0,   64, 2, 0.0f, 1.0f, {} },
        { "Plate, one long block, 96 kHz",            2, 96000.0, 8192, 2, 0.0f, 1.0f, {} },
        { "mono, blocks of 333",                      1, 48000.0,  333, 1, 0.0f, 0.5f, {} },
        { "DUCK on",                                  1, 48000.0,  512, 2, 0.7f, 0.8f, {} },
        { "type switch during the rest",              0, 48000.0,  512, 2, 0.0f, 1.0f, [] (double t, VerbSettings& s) { setAt (t, 1.9, s, [] (VerbSettings& v) { v.type = 2; }); } },
        { "type switch just before the note",         0, 48000.0,  256, 2, 0.0f, 1.0f, [] (double t, VerbSettings& s) { setAt (t, 2.48, s, [] (VerbSettings& v) { v.type = 1; }); } },
        { "every knob glides during the rest",        1, 48000.0,  512, 2, 0.0f, 1.0f, [glideAll] (double t, VerbSettings& s) { setAt (t, 1.9, s, glideAll); } },
        { "every knob still gliding into the note",   1, 48000.0,  128, 2, 0.0f, 1.0f, [glideAll] (double t, VerbSettings& s) { setAt (t, 2.47, s, glideAll); } },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        VerbSettings settings;
        settings.type = c.type;
        settings.decay = 0.4f;
        settings.duck = c.duck;
        settings.mix = c.mix;

        // The second note starts inside a block, off any run boundary.
        const int secondAt = (int) (c.rate * 2.5) + 37;
        const auto input = twoNotes (c.rate, secondAt, 3.2);
        const auto resting = renderWithRest (true, settings, input, c.rate, c.blockSize, c.channels, c.change);
        const auto running = renderWithRest (false, settings, input, c.rate, c.blockSize, c.channels, c.change);

        EXPECT_GT (resting.restingBlocks, 0) << c.name << ": the engine never rested";
        EXPECT_EQ (running.restingBlocks, 0) << c.name;

        const auto noteStart = (size_t) secondAt;
        const float notePeak = std::max (peak (running.out.left, noteStart, running.out.left.size()), peak (running.out.right, noteStart, running.out.right.size()));
        float largest = 0.0f;

        for (size_t i = 0; i < input.left.size(); ++i)
            largest = std::max ({largest, std::fabs (resting.out.left[i] - running.out.left[i]), std::fabs (resting.out.right[i] - running.out.right[i])});

        EXPECT_LE (largest, 1.0e-6f * notePeak) << c.name << " (-120 dB of the note's peak " << notePeak << ")";

        // Before the note the rest is silence, sample for sample: the note's first sample
        // (dry or pre-delayed wet) lands where it does without the rest.
        for (size_t i = noteStart - 200; i < noteStart; ++i)
            ASSERT_LE (std::fabs (resting.out.left[i]), 1.0e-7f) << c.name << ", sample " << i;
    }
}

TEST (VerbEngineRest, FramesAndTheOverlapHistoryKeepTimeThroughTheRest)
{
    // Four notes with rests between: the history reads the same with and without the rest.
    const double rate = 48000.0;
    auto input = noise ((int) (rate * 7.9), 0.5f, 12);

    for (size_t i = 0; i < input.left.size(); ++i)
    {
        if ((i % (size_t) (rate * 1.95)) > (size_t) (rate * 0.3))
        {
            input.left[i] = 0.0f;
            input.right[i] = 0.0f;
        }
    }

    VerbSettings settings;
    settings.decay = 0.3f;
    VerbEngine resting, running;
    running.setRestAllowed (false);

    for (auto* e : {&resting, &running})
    {
        e->setSettings (settings);
        e->prepare (rate, 2);
    }

    int restingBlocks = 0;
    render (resting, settings, input, 480, [&] (int, VerbSettings&) { restingBlocks += resting.isResting() ? 1 : 0; });
    render (running, settings, input, 480);
    ASSERT_GT (restingBlocks, 0);

    const auto& a = resting.getOverlapHistory();
    const auto& b = running.getOverlapHistory();
    ASSERT_EQ (a.framesPublished.load(), b.framesPublished.load());

    for (int i = 0; i < OverlapHistory::numFrames; ++i)
    {
        EXPECT_NEAR (a.dryDb[(size_t) i].load(), b.dryDb[(size_t) i].load(), 1.0e-3f) << i;
        EXPECT_NEAR (a.wetDb[(size_t) i].load(), b.wetDb[(size_t) i].load(), 1.0e-3f) << i;
        EXPECT_EQ (a.onset[(size_t) i].load(), b.onset[(size_t) i].load()) << i;
        EXPECT_EQ (a.overlap[(size_t) i].load(), b.overlap[(size_t) i].load()) << i;
    }
}

TEST (VerbEngineRest, OnlyAnAudibleSampleWakesTheNetwork)
{
    // At rest, NaN, infinities and samples below the silence level leave it resting; a
    // sample above the silence level wakes it, and a huge one is heard at the ceiling.
    const double rate = 48000.0;
    VerbSettings settings = wetOnly (VerbSettings{});
    settings.decay = 0.2f;

    struct Probe
    {
        float value;
        bool wakes;
    };

    const Probe probes[] = {{std::numeric_limits<float>::quiet_NaN(), false},
                            {std::numeric_limits<float>::infinity(), false},
                            {5.0e-8f, false},
                            {1.0e-6f, true},
                            {1.0e30f, true}};

    for (const auto& probe : probes)
    {
        VerbEngine engine;
        engine.setSettings (settings);
        engine.prepare (rate, 2);
        render (engine, settings, impulse ((int) rate * 2), 512);
        ASSERT_TRUE (engine.isResting());

        Stereo silence{std::vector<float> (512), std::vector<float> (512)};
        silence.right[100] = probe.value;
        const auto out = render (engine, settings, silence, 512);
        EXPECT_EQ (!engine.isResting(), probe.wakes) << probe.value;
        EXPECT_TRUE (std::isfinite (out.left[200]) && std::isfinite (out.right[200])) << probe.value;
    }
}

TEST (LfoPhase, SkippingGivesExactlyTheSampleBySamplePhase)
{
    // The increments of every type's lines at rates from 8 to 384 kHz, from phases all
    // round the cycle, over counts from one sample to minutes.
    const float ratios[] = {0.29f, 0.37f, 0.41f, 0.53f, 0.61f, 0.67f, 0.79f, 0.89f};
    const float ratesHz[] = {1.3f, 1.0f, 0.8f};
    const double sampleRates[] = {8000.0, 48000.0, 384000.0};
    const uint32_t counts[] = {1, 2, 7, 512, 4097, 100000, 1500000};
    const float starts[] = {0.0f, 1.0e-7f, 0.4999999f, 0.9999999f};

    for (double sampleRate : sampleRates)
        for (float hz : ratesHz)
            for (float ratio : ratios)
            {
                const auto increment = (float) ((double) ratio * (double) hz / sampleRate);

                for (float start : starts)
                    for (uint32_t count : counts)
                    {
                        float stepped = start;

                        for (uint32_t k = 0; k < count; ++k)
                            stepped = LfoPhase::step (stepped, increment);

                        ASSERT_EQ (LfoPhase::skip (start, increment, count), stepped)
                            << "increment " << increment << ", start " << start << ", count " << count;
                    }
            }
}
