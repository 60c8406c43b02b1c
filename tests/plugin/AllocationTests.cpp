// The audio path must not touch the heap. This program links the per-thread allocation counter;
// a test arms it only around the calls it inspects, on the thread that makes them.
#include "ProcessorFixture.h"
#include "ThreadAllocationCounter.h"

#include <cmath>

namespace
{
// Each pointer escapes through here, so the compiler cannot leave an allocation out.
void* volatile escaped = nullptr;
} // namespace

TEST (AudioThread, CounterSeesAllocations)
{
    ThreadAllocationCounter::startCountingThisThread();
    auto* p = new int (3);
    escaped = p;
    delete p;
    EXPECT_EQ (ThreadAllocationCounter::stopCountingThisThread().allocations, 1);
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

        long allocationsInProcess = 0;
        for (int block = 0; block < 200; ++block)
        {
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (ch, i, random.nextFloat() - 0.5f);

            // Every knob moves while audio runs, so every smoothing and design path is taken.
            const auto phase = (float) (block % 50) / 50.0f;
            for (auto* p : processor.getParameters())
                p->setValueNotifyingHost (phase);

            ThreadAllocationCounter::startCountingThisThread();
            processor.processBlock (buffer, midi);
            allocationsInProcess += ThreadAllocationCounter::stopCountingThisThread().allocations;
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
