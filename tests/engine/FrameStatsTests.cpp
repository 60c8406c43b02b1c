/*
 * Checks what FrameStats publishes into an OverlapHistory: per-frame dry and ducked-wet levels in
 * dB, onset flags and overlap flags. StatsFixture owns the history and binds a FrameStats to it,
 * so everything a test reads is what add() wrote there. Frames are described in dB, converted to a
 * constant linear amplitude and fed one whole frame per call. Reads go through
 * OverlapHistory::indexOf, so results are listed by publication order rather than by ring slot.
 * The last test bypasses the fixture's sample rate and runs the full VerbEngine.
 */
#include "EngineTestSupport.h"
#include "engine/FrameStats.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace EngineTestSupport;

namespace
{
// feed() turns any level at or below this into exactly zero amplitude; the history then shows such
// frames at its -100 dB floor.
constexpr float silent = -200.0f; // "no signal" in the frame descriptions below

struct Frame
{
    float dryDb;
    // Defaults to silent so that a one-value Frame such as {-20.0f} is dry only.
    float wetDb = silent; // before ducking
    // Scales the wet signal passed to add() as the ducked channels; 0.5 lowers the wet entry by
    // about 6.02 dB.
    float duckGain = 1.0f;
};

// Feeds whole frames of constant level into FrameStats at 1 kHz (20 samples a frame).
struct StatsFixture
{
    OverlapHistory history;
    FrameStats stats{history};

    StatsFixture()
    {
        stats.prepare (1000.0);
        stats.reset();
    }

    void feed (const Frame& frame, float decaySeconds = 2.0f)
    {
        // Converts dB to peak amplitude: -20 dB gives 10^(-1) = 0.1.
        const float dry = frame.dryDb <= silent ? 0.0f : std::pow (10.0f, frame.dryDb / 20.0f);
        const float wet = frame.wetDb <= silent ? 0.0f : std::pow (10.0f, frame.wetDb / 20.0f);

        // Exactly one frame length of samples per call, so each feed publishes one frame and
        // vector index equals frame number.
        for (int i = 0; i < stats.getFrameLength(); ++i)
            stats.add (dry, dry, wet, wet, wet * frame.duckGain, wet * frame.duckGain, frame.duckGain, decaySeconds);
    }

    void feed (const std::vector<Frame>& frames, float decaySeconds = 2.0f)
    {
        for (const auto& f : frames)
            feed (f, decaySeconds);
    }

    // Maps each published frame count through indexOf to its ring slot, returning flags in
    // publication order.
    std::vector<int> flags (const std::array<std::atomic<int32_t>, OverlapHistory::numFrames>& array) const
    {
        std::vector<int> out;

        for (int i = 0; i < history.framesPublished.load(); ++i)
            out.push_back (array[(size_t) OverlapHistory::indexOf (i)].load());

        return out;
    }

    std::vector<int> onsets() const { return flags (history.onset); }
    std::vector<int> overlaps() const { return flags (history.overlap); }
};

std::vector<Frame> repeat (Frame f, int count) { return std::vector<Frame> ((size_t) count, f); }

// a is taken by value, so the caller's vector is left unchanged and the joined copy is returned.
std::vector<Frame> operator+ (std::vector<Frame> a, const std::vector<Frame>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// Returns the frame numbers whose flag is non-zero.
std::vector<int> framesWith (const std::vector<int>& flags)
{
    std::vector<int> indices;

    for (size_t i = 0; i < flags.size(); ++i)
        if (flags[i] != 0)
            indices.push_back ((int) i);

    return indices;
}
} // namespace

TEST (FrameStats, SilenceGivesFloorEntriesAndNoOnsets)
{
    StatsFixture f;
    f.feed (repeat ({silent}, 450));
    EXPECT_EQ (f.history.framesPublished.load(), 450);

    for (int i = 0; i < OverlapHistory::numFrames; ++i)
    {
        EXPECT_EQ (f.history.dryDb[(size_t) i].load(), -100.0f);
        EXPECT_EQ (f.history.wetDb[(size_t) i].load(), -100.0f);
        EXPECT_EQ (f.history.onset[(size_t) i].load(), 0);
        EXPECT_EQ (f.history.overlap[(size_t) i].load(), 0);
    }
}

TEST (FrameStats, OnsetNeedsNineDecibelsAboveTheQuietestOfTheLastThreeFramesAndMinus45)
{
    struct Case
    {
        const char* name;
        float baseDb, noteDb;
        bool onset;
    };

    // Base -50 dB: a note at -40.99 dB is 9.01 dB above it and counts, -41.01 dB is not. After
    // silence the rise is always large, so only the -45 dB floor decides. An onset is expected at
    // frame 10, the first note frame.
    const Case cases[] = {
        {"9 dB rise", -50.0f, -40.99f, true},
        {"just under 9 dB", -50.0f, -41.01f, false},
        {"8 dB rise", -50.0f, -42.0f, false},
        {"loud but below -45 dB", -100.0f, -45.01f, false},
        {"at -45 dB after silence", -100.0f, -44.99f, true},
    };

    for (const auto& c : cases)
    {
        StatsFixture f;
        f.feed (repeat ({c.baseDb}, 10) + repeat ({c.noteDb}, 3));
        EXPECT_EQ (framesWith (f.onsets()), c.onset ? std::vector<int>{10} : std::vector<int>{}) << c.name;
    }
}

TEST (FrameStats, OnsetsAreAtLeastSixFramesApart)
{
    // Notes at frames 5, 8 (three frames later) and 11 (six frames after the first).
    const Frame note{-20.0f}, gap{silent};
    StatsFixture f;
    f.feed (repeat (gap, 5) + std::vector<Frame>{note, gap, gap, note, gap, gap, note, gap});
    // Frame 8 comes only three frames after the onset at 5 and is dropped. Frame 11 is six after
    // and is kept.
    EXPECT_EQ (framesWith (f.onsets()), (std::vector<int>{5, 11}));
}

TEST (FrameStats, OverlapIsMarkedOnlyInRunsOfTwoOrMoreFrames)
{
    // A loud reverb (-10 dB) before a note at -10 dB: the old tail is still loud under it.
    const Frame before{silent, -10.0f}, held{-10.0f, -10.0f}, dip{-17.0f, -10.0f};

    struct Case
    {
        const char* name;
        std::vector<Frame> afterOnset;
        std::vector<int> overlapFrames;
    };

    // The onset is the held frame at 10, and afterOnset starts at frame 11. A dip, with dry 7 dB
    // lower, never qualifies. A held frame is marked only when an adjacent held frame also
    // qualifies.
    const Case cases[] = {
        {"two qualifying frames", {held, held, dip, dip}, {11, 12}},
        {"single qualifying frames", {held, dip, held, dip, held, dip}, {}},
        {"a run of three after a single", {held, dip, held, held, held, dip}, {13, 14, 15}},
    };

    for (const auto& c : cases)
    {
        StatsFixture f;
        f.feed (repeat (before, 10) + std::vector<Frame>{held} + c.afterOnset);
        EXPECT_EQ (framesWith (f.onsets()), std::vector<int>{10}) << c.name;
        EXPECT_EQ (framesWith (f.overlaps()), c.overlapFrames) << c.name;
    }
}

TEST (FrameStats, PredictedTailFallsSixtyDecibelsPerDecayAndTrackingEndsAfter200Frames)
{
    struct Case
    {
        const char* name;
        float decaySeconds;
        float duckGain;
        int lastOverlapFrame; // frames after the onset
    };

    // 60 dB per 2 s is 30 dB/s, 0.6 dB per 20 ms frame. A 12 dB duck (0.2512 gain) starts the old
    // tail 12 dB lower, so overlap ends after 4 frames. At 30 s the fall is only 0.04 dB per
    // frame, so the 200-frame limit ends tracking; 260 frames are fed to reach it.
    const Case cases[] = {
        {"decay 2 s: 0.6 dB per frame, down 15 dB after 25 frames", 2.0f, 1.0f, 24},
        {"ducked by 12 dB the old tail is quieter from the start", 2.0f, 0.25118864f, 4},
        {"decay 30 s: tracking ends after 200 frames", 30.0f, 1.0f, 199},
    };

    for (const auto& c : cases)
    {
        StatsFixture f;
        // Ten frames of tail alone at -10 dB, so the next frame, dry -10 dB, is the onset at frame
        // 10.
        f.feed (repeat ({silent, -10.0f}, 10), c.decaySeconds);
        f.feed (repeat ({-10.0f, -10.0f, c.duckGain}, 260), c.decaySeconds);

        std::vector<int> expected;

        for (int k = 1; k <= c.lastOverlapFrame; ++k)
            expected.push_back (10 + k);

        EXPECT_EQ (framesWith (f.overlaps()), expected) << c.name;
    }
}

TEST (FrameStats, WetEntryIsTheDuckedLevel)
{
    StatsFixture f;
    f.feed ({-30.0f, -12.0f, 0.5f});
    EXPECT_NEAR (f.history.dryDb[0].load(), -30.0f, 1.0e-3f);
    EXPECT_NEAR (f.history.wetDb[0].load(), -12.0f - 6.0206f, 1.0e-3f);
}

TEST (FrameStats, EngineDetectsANoteAfterSilenceInTwentyMillisecondFrames)
{
    // 0.5 s of silence, then noise at about -20 dBFS from a frame boundary (frame 25).
    auto input = noise (48000, 0.17f, 4);

    for (size_t n = 0; n < 24000; ++n)
        input.left[n] = input.right[n] = 0.0f;

    VerbEngine engine;
    engine.setSettings (VerbSettings{});
    engine.prepare (48000.0, 2);
    render (engine, VerbSettings{}, input, 333);

    const auto& history = engine.getOverlapHistory();
    EXPECT_EQ (history.framesPublished.load(), 50); // 960 samples a frame
    EXPECT_EQ (history.onset[25].load(), 1);
    EXPECT_EQ (history.dryDb[24].load(), -100.0f);
    EXPECT_NEAR (history.dryDb[30].load(), 20.0f * std::log10 (0.17f / std::sqrt (3.0f)), 0.5f);

    for (int i = 0; i < 50; ++i)
        EXPECT_EQ (history.onset[(size_t) i].load(), i == 25 ? 1 : 0) << i;
}

TEST (FrameStats, FrameCountWrapsWithoutABreakInTheHistory)
{
    // The same frames published from the start and from just below the wrap of the frame
    // count: walking back from the newest frame, a reader finds the same entries, with the
    // onset and the overlap run (marked in arrears across the wrap) in place.
    const Frame before{silent, -10.0f}, held{-10.0f, -10.0f}, dip{-17.0f, -10.0f};
    const auto frames = repeat (before, 10) + std::vector<Frame>{held, held, held, dip, dip};
    constexpr int32_t wrap = OverlapHistory::frameCountWrap;
    // A multiple of numFrames keeps indexOf on the same slot when the count drops by one wrap. The
    // second condition keeps 2 * wrap within int32.
    static_assert (wrap % OverlapHistory::numFrames == 0 && 2 * (int64_t) wrap <= INT32_MAX);

    StatsFixture fresh, nearWrap;
    fresh.feed (frames);
    // Fifteen frames from 2 * wrap - 12 would reach 2 * wrap + 3; the expected count is wrap + 3,
    // one wrap lower.
    nearWrap.stats.continueAtFrame (2 * wrap - 12); // the frame count wraps with the held frames
    nearWrap.feed (frames);

    const int32_t published = nearWrap.history.framesPublished.load();
    EXPECT_EQ (published, wrap + 3);
    ASSERT_EQ (fresh.history.framesPublished.load(), 15);

    // Compares frames at the same distance back from the newest, covering those published before
    // and after the wrap.
    for (int32_t back = 1; back <= 15; ++back)
    {
        const auto i = (size_t) OverlapHistory::indexOf (published - back);
        const auto j = (size_t) OverlapHistory::indexOf (15 - back);
        EXPECT_EQ (nearWrap.history.dryDb[i].load(), fresh.history.dryDb[j].load()) << back;
        EXPECT_EQ (nearWrap.history.wetDb[i].load(), fresh.history.wetDb[j].load()) << back;
        EXPECT_EQ (nearWrap.history.onset[i].load(), fresh.history.onset[j].load()) << back;
        EXPECT_EQ (nearWrap.history.overlap[i].load(), fresh.history.overlap[j].load()) << back;
    }

    EXPECT_EQ (framesWith (fresh.onsets()), std::vector<int>{10});
    EXPECT_EQ (framesWith (fresh.overlaps()), (std::vector<int>{11, 12}));
}
