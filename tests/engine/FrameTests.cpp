#include "EngineTestSupport.h"
#include "engine/LinearRamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace EngineTestSupport;

namespace
{
constexpr float nanValue = std::numeric_limits<float>::quiet_NaN();
constexpr float infValue = std::numeric_limits<float>::infinity();

VerbSettings with (void (*edit) (VerbSettings&))
{
    VerbSettings s;
    edit (s);
    return s;
}

bool sameSettings (const VerbSettings& a, const VerbSettings& b)
{
    return a.type == b.type && a.size == b.size && a.decay == b.decay && a.predelay == b.predelay && a.lowcut == b.lowcut && a.lowdamp == b.lowdamp && a.highdamp == b.highdamp && a.duck == b.duck && a.mix == b.mix;
}
} // namespace

TEST (VerbEngineFrame, ClampsSettingsToTheirRanges)
{
    struct Case
    {
        const char* name;
        VerbSettings raw;
        VerbSettings expected;
    };

    const Case cases[] = {
        {"type 7 is Plate", with ([] (VerbSettings& s)
                                  { s.type = 7; }),
         with ([] (VerbSettings& s)
               { s.type = 2; })},
        {"type -1 is Room", with ([] (VerbSettings& s)
                                  { s.type = -1; }),
         with ([] (VerbSettings& s)
               { s.type = 0; })},
        {"decay 0", with ([] (VerbSettings& s)
                          { s.decay = 0.0f; }),
         with ([] (VerbSettings& s)
               { s.decay = 0.1f; })},
        {"decay 100", with ([] (VerbSettings& s)
                            { s.decay = 100.0f; }),
         with ([] (VerbSettings& s)
               { s.decay = 30.0f; })},
        {"lowcut 5", with ([] (VerbSettings& s)
                           { s.lowcut = 5.0f; }),
         with ([] (VerbSettings& s)
               { s.lowcut = 10.0f; })},
        {"lowcut 5000", with ([] (VerbSettings& s)
                              { s.lowcut = 5000.0f; }),
         with ([] (VerbSettings& s)
               { s.lowcut = 2000.0f; })},
        {"predelay 400", with ([] (VerbSettings& s)
                               { s.predelay = 400.0f; }),
         with ([] (VerbSettings& s)
               { s.predelay = 250.0f; })},
        {"predelay -3", with ([] (VerbSettings& s)
                              { s.predelay = -3.0f; }),
         with ([] (VerbSettings& s)
               { s.predelay = 0.0f; })},
        {"unit fields below",
         with ([] (VerbSettings& s)
               { s.size = s.lowdamp = s.highdamp = s.duck = s.mix = -0.5f; }),
         with ([] (VerbSettings& s)
               { s.size = s.lowdamp = s.highdamp = s.duck = s.mix = 0.0f; })},
        {"unit fields above",
         with ([] (VerbSettings& s)
               { s.size = s.lowdamp = s.highdamp = s.duck = s.mix = 1.5f; }),
         with ([] (VerbSettings& s)
               { s.size = s.lowdamp = s.highdamp = s.duck = s.mix = 1.0f; })},
        {"NaN falls back to initial values",
         with ([] (VerbSettings& s)
               { s.size = s.decay = s.predelay = s.lowcut = s.lowdamp = s.highdamp = s.duck = s.mix = nanValue; }),
         VerbSettings{}},
        {"+inf goes to the top",
         with ([] (VerbSettings& s)
               { s.size = s.decay = s.predelay = s.lowcut = s.lowdamp = s.highdamp = s.duck = s.mix = infValue; }),
         VerbSettings{1, 1.0f, 30.0f, 250.0f, 2000.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
        {"-inf goes to the bottom",
         with ([] (VerbSettings& s)
               { s.size = s.decay = s.predelay = s.lowcut = s.lowdamp = s.highdamp = s.duck = s.mix = -infValue; }),
         VerbSettings{1, 0.0f, 0.1f, 0.0f, 10.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    };

    for (const auto& c : cases)
    {
        VerbEngine engine;
        engine.setSettings (c.raw);
        EXPECT_TRUE (sameSettings (engine.getSettings(), c.expected)) << c.name;
    }
}

TEST (VerbEngineFrame, TailLengthFollowsTheClampedSettings)
{
    struct Case
    {
        float predelayMs, decaySeconds;
        double expected;
    };

    const Case cases[] = {
        {20.0f, 1.8f, 2.47},   // defaults
        {0.0f, 0.1f, 0.5},     // 0.325 s, raised to the floor
        {250.0f, 30.0f, 30.0}, // 37.95 s, capped
        {100.0f, 4.0f, 5.3},
        {0.0f, -5.0f, 0.5}, // decay clamped to 0.1 first
    };

    EXPECT_NEAR (VerbEngine().getTailLengthSeconds(), 2.47, 1.0e-6); // before any settings: the defaults

    for (const auto& c : cases)
    {
        VerbEngine engine;
        VerbSettings s;
        s.predelay = c.predelayMs;
        s.decay = c.decaySeconds;
        engine.setSettings (s);
        EXPECT_NEAR (engine.getTailLengthSeconds(), c.expected, 1.0e-6) << c.predelayMs << " ms, " << c.decaySeconds << " s";
    }
}

TEST (VerbEngineFrame, UnpreparedEngineAndEmptyBlocksAreLeftUntouched)
{
    const auto input = noise (256, 0.5f);

    VerbEngine unprepared;
    const auto out = render (unprepared, VerbSettings{}, input, 64);
    EXPECT_EQ (out.left, input.left);
    EXPECT_EQ (out.right, input.right);

    VerbEngine engine;
    engine.setSettings (VerbSettings{});
    engine.prepare (48000.0, 2);
    juce::AudioBuffer<float> noSamples (2, 0);
    engine.process (noSamples);
    juce::AudioBuffer<float> noChannels (0, 64);
    engine.process (noChannels);
    EXPECT_EQ (engine.getOverlapHistory().framesPublished.load(), 0);
}

TEST (VerbEngineFrame, MixZeroAtRestIsBitIdenticalToTheInput)
{
    const auto input = noise (48000, 0.8f);
    VerbSettings settings;
    settings.mix = 0.0f;

    VerbEngine engine;
    engine.setSettings (settings);
    engine.prepare (48000.0, 2);
    const auto out = render (engine, settings, input, 480);
    EXPECT_EQ (out.left, input.left);
    EXPECT_EQ (out.right, input.right);
}

TEST (VerbEngineFrame, MixRampingDownToZeroEndsBitIdentical)
{
    const int total = 48000;
    const auto input = noise (total, 0.8f);
    VerbSettings settings;
    settings.mix = 0.5f;

    VerbEngine engine;
    engine.setSettings (settings);
    engine.prepare (48000.0, 2);
    // Mix goes to 0 after 0.1 s; the 30 ms ramp ends within the next block after it runs out.
    const auto out = render (engine, settings, input, 512, [] (int block, VerbSettings& s)
                             {
        if (block == 10)
            s.mix = 0.0f; });

    const size_t settled = 512 * 16;
    EXPECT_TRUE (std::equal (out.left.begin() + (long) settled, out.left.end(), input.left.begin() + (long) settled));
    EXPECT_TRUE (std::equal (out.right.begin() + (long) settled, out.right.end(), input.right.begin() + (long) settled));
}

TEST (VerbEngineFrame, MixOneRemovesTheDrySignalFromTheFirstBlock)
{
    // The first block after prepare takes its settings at once: no ramp from the mix
    // the engine was constructed with. Before the pre-delay has passed the wet path is
    // silent, so a wet-only output must be exactly zero there.
    VerbSettings settings;
    settings.mix = 1.0f;
    settings.predelay = 50.0f;

    VerbEngine engine;
    engine.setSettings (VerbSettings{});
    engine.prepare (48000.0, 2);
    const auto out = render (engine, settings, noise (2048, 0.5f), 512);
    EXPECT_EQ (peak (out.left, 0, 2048), 0.0f);
    EXPECT_EQ (peak (out.right, 0, 2048), 0.0f);
}

TEST (VerbEngineFrame, ThirdChannelIsLeftUntouched)
{
    VerbEngine engine;
    engine.setSettings (VerbSettings{});
    engine.prepare (48000.0, 2);

    juce::AudioBuffer<float> block (3, 4800);
    const auto input = noise (4800, 0.5f, 7);

    for (int ch = 0; ch < 3; ++ch)
        std::copy (input.left.begin(), input.left.end(), block.getWritePointer (ch));

    engine.setSettings (VerbSettings{});
    engine.process (block);

    EXPECT_TRUE (std::equal (input.left.begin(), input.left.end(), block.getReadPointer (2)));
}

TEST (LinearRamp, RestartedEveryBlockClosesAFixedFractionOfTheDistance)
{
    // SIZE from 0 to 1 with 512-sample blocks at 48 kHz: the 7200-sample ramp restarts with
    // every block and never finishes by count.
    LinearRamp ramp;
    ramp.setLength (7200);
    ramp.jumpTo (0.0f);
    constexpr double expectedRatio = 1.0 - 512.0 / 7200.0;

    for (int block = 0; block < 40; ++block)
    {
        const double before = 1.0 - ramp.current;
        ramp.setTarget (1.0f);

        for (int i = 0; i < 512; ++i)
            ramp.advance();

        ASSERT_GT (ramp.remaining, 0);
        // Each block keeps the same share of the remaining distance (float steps, so loosely).
        ASSERT_NEAR ((1.0 - ramp.current) / before, expectedRatio, 1.0e-3) << "block " << block;
    }
}

TEST (LinearRamp, FinishesExactlyOnTargetAndIgnoresRepeatsAtRest)
{
    LinearRamp ramp;
    ramp.setLength (3);
    ramp.jumpTo (0.0f);
    ramp.setTarget (0.1f);
    ramp.advance();
    ramp.advance();
    EXPECT_EQ (ramp.advance(), 0.1f);
    EXPECT_EQ (ramp.remaining, 0);

    ramp.setTarget (0.1f); // same target, at rest: nothing restarts
    EXPECT_EQ (ramp.remaining, 0);

    LinearRamp instant; // zero length jumps
    instant.setTarget (0.7f);
    EXPECT_EQ (instant.current, 0.7f);
    EXPECT_EQ (instant.remaining, 0);
}

TEST (LinearRamp, StaysPutExactlyWhenTheStepsWouldNotMoveIt)
{
    // A ramp restarted every block towards the same target: staysPut(n) must say true only
    // where n single steps leave the value bit for bit where it is, and skip(n) must leave
    // the count where those steps leave it.
    struct Case
    {
        float from, to;
        int32_t length;
        int blockSize;
    };

    const Case cases[] = {
        {0.5f, 0.8f, 7200, 512},      // SIZE at 48 kHz
        {960.0f, 2880.0f, 4800, 480}, // PRE-DELAY in samples
        {0.8f, 0.2f, 7200, 64},
        {1.0f, 0.0f, 7200, 4096},
        {0.3f, 0.3f, 7200, 512},  // a restart towards the present value
        {0.5f, 0.6f, 1200, 4096}, // a ramp shorter than the block lands within it
    };

    for (const auto& c : cases)
    {
        LinearRamp ramp;
        ramp.setLength (c.length);
        ramp.jumpTo (c.from);
        int blocksPut = 0;

        for (int block = 0; block < 5000; ++block)
        {
            ramp.setTarget (c.to);
            LinearRamp stepped = ramp;
            const bool staysPut = ramp.staysPut (c.blockSize);

            for (int i = 0; i < c.blockSize; ++i)
                stepped.advance();

            const bool unmoved = std::memcmp (&stepped.current, &ramp.current, sizeof (float)) == 0;
            ASSERT_TRUE (!staysPut || unmoved) << c.from << " to " << c.to << ", block " << block;

            if (staysPut)
            {
                ramp.skip (c.blockSize);
                ASSERT_EQ (ramp.remaining, stepped.remaining) << block;
                ++blocksPut;
            }
            else
            {
                ramp = stepped;
            }
        }

        // Every ramp comes to rest, or to a step too small to move it, well within a minute.
        EXPECT_GT (blocksPut, 3000) << c.from << " to " << c.to;
    }
}
