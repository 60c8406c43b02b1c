#include "EngineTestSupport.h"
#include "ThreadAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

using namespace EngineTestSupport;

namespace
{
constexpr float nanValue = std::numeric_limits<float>::quiet_NaN();
constexpr float infValue = std::numeric_limits<float>::infinity();

// Settings that stress the engine: every range end, every way out of range, and the
// combinations where a loop gain could run away (long decay with strong or no damping).
const VerbSettings extremeSettings[] = {
    {0, 0.0f, 0.1f, 0.0f, 10.0f, 0.0f, 0.0f, 0.0f, 1.0f},
    {2, 1.0f, 30.0f, 250.0f, 2000.0f, 1.0f, 1.0f, 1.0f, 1.0f},
    {1, 1.0f, 30.0f, 0.0f, 10.0f, 0.0f, 0.0f, 0.0f, 1.0f},
    {0, 1.0f, 30.0f, 0.0f, 10.0f, 1.0f, 1.0f, 1.0f, 0.5f},
    {2, 0.0f, 30.0f, 250.0f, 10.0f, 1.0f, 0.0f, 0.0f, 1.0f},
    {99, 1.0e30f, 1.0e30f, 1.0e30f, 1.0e30f, 1.0e30f, 1.0e30f, 1.0e30f, 1.0e30f},
    {-99, -1.0e30f, -1.0e30f, -1.0e30f, -1.0e30f, -1.0e30f, -1.0e30f, -1.0e30f, -1.0e30f},
    {1, nanValue, nanValue, nanValue, nanValue, nanValue, nanValue, nanValue, nanValue},
    {2, infValue, infValue, infValue, infValue, infValue, infValue, infValue, infValue},
    {0, -infValue, -infValue, -infValue, -infValue, -infValue, -infValue, -infValue, -infValue},
};

// Loud noise with bursts far above full scale and stretches of silence, so the tail
// both grows and decays into denormal territory.
Stereo stressSignal (int numSamples)
{
    auto s = noise (numSamples, 1.0f, 3);

    for (int i = 0; i < numSamples; ++i)
    {
        const int phase = (i / 4096) % 4;
        const float gain = phase == 0 ? 8.0f : (phase == 1 ? 1.0f : 0.0f);
        s.left[(size_t) i] *= gain;
        s.right[(size_t) i] *= gain;
    }

    return s;
}

// Every knob moving every block, with type switches, between the settings above.
void moveEverything (int block, VerbSettings& s)
{
    const auto& a = extremeSettings[(size_t) block % std::size (extremeSettings)];
    s = a;
    s.type = block / 3 % 3;
}

// Each pointer escapes through here, so the compiler cannot leave an allocation out.
void* volatile escaped = nullptr;

struct alignas (64) WideBlock
{
    float values[16];
};
} // namespace

// The tests below prove "no allocation" by a zero count; that only means something when this
// program's counter sees allocations at all: plain, array and over-aligned ones.
TEST (VerbEngineRealtime, TheAllocationCounterSeesEveryKindOfNew)
{
    ThreadAllocationCounter::startCountingThisThread();
    auto* single = new int (3);
    escaped = single;
    delete single;
    auto* array = new float[32];
    escaped = array;
    delete[] array;
    auto* wide = new WideBlock();
    escaped = wide;
    delete wide;
    const auto counts = ThreadAllocationCounter::stopCountingThisThread();

    EXPECT_EQ (counts.allocations, 3);
    EXPECT_EQ (counts.frees, 3);
}

TEST (VerbEngineRealtime, SetSettingsAndProcessNeverAllocate)
{
    struct Case
    {
        int channels;
        int blockSize;
        double sampleRate;
    };

    for (const auto& c : {Case{2, 512, 48000.0}, Case{1, 480, 44100.0}, Case{2, 1, 96000.0}, Case{2, 8192, 8000.0}})
    {
        VerbEngine engine;
        engine.setSettings (VerbSettings{});
        engine.prepare (c.sampleRate, c.channels);

        const auto input = stressSignal (c.blockSize * 40 + 8192);
        juce::AudioBuffer<float> block (c.channels, c.blockSize);
        VerbSettings settings;
        long allocations = 0;

        for (int start = 0, index = 0; start + c.blockSize <= (int) input.left.size(); start += c.blockSize, ++index)
        {
            for (int ch = 0; ch < c.channels; ++ch)
                std::copy_n ((ch == 0 ? input.left : input.right).begin() + start, c.blockSize, block.getWritePointer (ch));

            moveEverything (index, settings);
            ThreadAllocationCounter::startCountingThisThread();
            engine.setSettings (settings);
            engine.process (block);
            allocations += ThreadAllocationCounter::stopCountingThisThread().allocations;
        }

        EXPECT_EQ (allocations, 0) << c.channels << " channels, block " << c.blockSize;
    }
}

TEST (VerbEngineRealtime, OutputStaysFiniteForExtremeSettingsRatesAndBlockSizes)
{
    const double rates[] = {8000.0, 11025.0, 44100.0, 96000.0, 384000.0};
    const int blockSizes[] = {1, 7, 64, 480, 512, 4096, 8192};

    for (double rate : rates)
    {
        const int numSamples = (int) (rate * 0.35);
        const auto input = stressSignal (numSamples);

        for (int blockSize : blockSizes)
        {
            for (const auto& settings : extremeSettings)
            {
                VerbEngine engine;
                engine.setSettings (settings);
                engine.prepare (rate, 2);
                const auto out = render (engine, settings, input, blockSize);
                ASSERT_TRUE (allFinite (out)) << rate << " Hz, block " << blockSize << ", type " << settings.type
                                              << ", decay " << settings.decay;
            }

            VerbEngine moving;
            moving.setSettings (VerbSettings{});
            moving.prepare (rate, 2);
            const auto out = render (moving, VerbSettings{}, input, blockSize, moveEverything);
            ASSERT_TRUE (allFinite (out)) << rate << " Hz, block " << blockSize << ", every knob moving";
        }
    }
}

TEST (VerbEngineRealtime, IdenticalInputGivesBitIdenticalOutput)
{
    const auto input = stressSignal (96000);

    auto run = [&input] (int blockSize)
    {
        VerbEngine engine;
        engine.setSettings (VerbSettings{});
        engine.prepare (48000.0, 2);
        return render (engine, VerbSettings{}, input, blockSize, [] (int block, VerbSettings& s)
                       {
            s.decay = 1.0f + (float) (block % 7);
            s.size = (float) (block % 5) / 4.0f;
            s.type = block / 40 % 3;
            s.mix = 0.6f; });
    };

    const auto first = run (512);
    const auto second = run (512);
    EXPECT_EQ (first.left, second.left);
    EXPECT_EQ (first.right, second.right);

    // A second prepare of the same engine starts from scratch: same output again.
    VerbEngine engine;
    engine.setSettings (VerbSettings{});
    engine.prepare (44100.0, 2);
    render (engine, VerbSettings{}, input, 333);
    engine.setSettings (VerbSettings{});
    engine.prepare (48000.0, 2);
    const auto third = render (engine, VerbSettings{}, input, 512, [] (int block, VerbSettings& s)
                               {
        s.decay = 1.0f + (float) (block % 7);
        s.size = (float) (block % 5) / 4.0f;
        s.type = block / 40 % 3;
        s.mix = 0.6f; });
    EXPECT_EQ (first.left, third.left);
    EXPECT_EQ (first.right, third.right);
}

TEST (VerbEngineRealtime, SilenceAfterResetIsExactlyZero)
{
    VerbEngine engine;
    const auto settings = wetOnly (VerbSettings{});
    engine.setSettings (settings);
    engine.prepare (48000.0, 2);
    render (engine, settings, noise (48000, 0.9f), 512);

    engine.reset();
    const auto out = render (engine, settings, Stereo{std::vector<float> (48000), std::vector<float> (48000)}, 512);
    EXPECT_EQ (peak (out.left, 0, 48000), 0.0f);
    EXPECT_EQ (peak (out.right, 0, 48000), 0.0f);
}

TEST (VerbEngineRealtime, ReaderThreadOnlySeesCompleteFrames)
{
    // While the audio thread plays noise, a reader keeps loading framesPublished and then
    // the newest entry. Every frame of this signal is far above the -100 dB of a cleared
    // entry, so a reader that got ahead of the writer would see -100.
    VerbEngine engine;
    engine.setSettings (VerbSettings{});
    engine.prepare (48000.0, 2);
    const auto input = noise (48000 * 4, 0.5f, 17);
    const auto& history = engine.getOverlapHistory();

    std::atomic<bool> done{false};
    std::atomic<long> reads{0}, badReads{0};

    std::thread reader ([&]
                        {
        while (! done.load())
        {
            const int published = history.framesPublished.load (std::memory_order_acquire);

            if (published > 0)
            {
                const auto i = (size_t) OverlapHistory::indexOf (published - 1);

                if (history.dryDb[i].load (std::memory_order_relaxed) <= -100.0f)
                    badReads.fetch_add (1);

                reads.fetch_add (1);
            }
        } });

    render (engine, VerbSettings{}, input, 64);
    done.store (true);
    reader.join();

    EXPECT_EQ (history.framesPublished.load(), 200);
    EXPECT_GT (reads.load(), 0);
    EXPECT_EQ (badReads.load(), 0);
}
