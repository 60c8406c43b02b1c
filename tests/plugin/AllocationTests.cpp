// The audio path must not touch the heap. This binary replaces the global allocation functions
// with counting ones; a test arms the counter only around the calls it inspects.
#include "ProcessorFixture.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<bool> counting { false };
std::atomic<int> allocations { 0 };

void* countedAllocation (std::size_t size)
{
    if (counting.load (std::memory_order_relaxed))
        allocations.fetch_add (1, std::memory_order_relaxed);
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

struct AllocationCounter
{
    AllocationCounter() { allocations = 0; counting = true; }
    ~AllocationCounter() { counting = false; }
    int count() const { return allocations.load(); }
};
} // namespace

void* operator new (std::size_t size) { return countedAllocation (size); }
void* operator new[] (std::size_t size) { return countedAllocation (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

TEST (AudioThread, CounterSeesAllocations)
{
    AllocationCounter counter;
    auto* p = new int (3);
    delete p;
    EXPECT_GE (counter.count(), 1);
}

TEST (AudioThread, ProcessBlockAllocatesNothing)
{
    for (int channels : { 1, 2 })
    {
        VelmorVerbAudioProcessor processor;
        prepare (processor, channels, 48000.0, 512);

        juce::AudioBuffer<float> buffer (channels, 512);
        juce::MidiBuffer midi;
        juce::Random random (3);

        int allocationsInProcess = 0;
        for (int block = 0; block < 200; ++block)
        {
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (ch, i, random.nextFloat() - 0.5f);

            // Every knob moves while audio runs, so every smoothing and design path is taken.
            const auto phase = (float) (block % 50) / 50.0f;
            for (auto* p : processor.getParameters())
                p->setValueNotifyingHost (phase);

            AllocationCounter counter;
            processor.processBlock (buffer, midi);
            allocationsInProcess += counter.count();
        }
        EXPECT_EQ (allocationsInProcess, 0) << channels << " channel(s)";
    }
}

TEST (AudioThread, OutputStaysFiniteForExtremeSettingsRatesAndBlocks)
{
    struct Setting { float type, size, decay, predelay, lowcut, lowdamp, highdamp, duck, mix; };
    const Setting settings[] = {
        { 0, 0, 0.2f, 0, 20, 0, 0, 0, 100 },
        { 1, 100, 20, 250, 1000, 100, 100, 100, 100 },
        { 2, 100, 20, 0, 20, 0, 100, 0, 100 },
        { 2, 0, 20, 250, 1000, 100, 0, 50, 50 },
    };
    const double rates[] = { 8000.0, 44100.0, 96000.0, 384000.0 };
    const int blocks[] = { 1, 7, 64, 480, 512, 4096 };

    for (const auto& s : settings)
        for (auto rate : rates)
            for (auto blockSize : blocks)
            {
                VelmorVerbAudioProcessor processor;
                const float values[] = { s.type, s.size, s.decay, s.predelay, s.lowcut, s.lowdamp, s.highdamp, s.duck, s.mix };
                for (size_t i = 0; i < 9; ++i)
                    setParameter (processor, ParamIDs::all[i].toString(), values[i]);
                prepare (processor, 2, rate, blockSize);

                // About 0.1 s of loud clicks and noise, then a flip to the other type.
                const auto total = (int) (rate * 0.1);
                juce::AudioBuffer<float> buffer (2, blockSize);
                juce::MidiBuffer midi;
                juce::Random random (11);
                bool finite = true;
                for (int done = 0; done < total && finite; done += blockSize)
                {
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < blockSize; ++i)
                            buffer.setSample (ch, i, (random.nextInt (100) == 0 ? 4.0f : 1.0f) * (random.nextFloat() - 0.5f));
                    if (done > total / 2)
                        setParameter (processor, "type", std::fmod (s.type + 1.0f, 3.0f));
                    processor.processBlock (buffer, midi);
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < blockSize; ++i)
                            finite = finite && std::isfinite (buffer.getSample (ch, i));
                }
                EXPECT_TRUE (finite) << "rate " << rate << ", block " << blockSize << ", decay " << s.decay;
            }
}
