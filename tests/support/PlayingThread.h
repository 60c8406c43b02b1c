#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

/** A host's audio thread: plays stereo blocks through a processor on a thread of its own, a
    sung-note-like signal (a tone every 400 ms over quiet noise), either as fast as it can or in
    real time. Records the longest wall time of a single block and the thread's CPU time per block. */
class PlayingThread
{
public:
    PlayingThread (juce::AudioProcessor& p, int samplesPerBlock, double realTimeSampleRate = 0.0)
        : processor (p)
        , blockSize (samplesPerBlock)
        , sampleRate (realTimeSampleRate)
        , thread ([this]
                  { run(); })
    {
    }

    ~PlayingThread()
    {
        stop = true;
        thread.join();
    }

    double longestBlockMs() const { return longestMs.load(); }
    int blocks() const { return numBlocks.load(); }

    /** Mean CPU time per block in microseconds since the last call, and starts a new count. */
    double takeMicrosecondsPerBlock()
    {
        const auto blocksSince = countedBlocks.exchange (0);
        const auto micros = cpuMicros.exchange (0.0);
        return blocksSince > 0 ? micros / blocksSince : 0.0;
    }

    std::atomic<bool> playing{true};

private:
    static double threadCpuSeconds()
    {
        timespec now{};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
    }

    void run()
    {
        using Clock = std::chrono::steady_clock;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (11);
        long long sample = 0;
        const auto period = std::chrono::duration<double> (sampleRate > 0.0 ? blockSize / sampleRate : 0.0);
        auto next = Clock::now();

        while (!stop)
        {
            if (sampleRate > 0.0)
            {
                next += std::chrono::duration_cast<Clock::duration> (period);
                std::this_thread::sleep_until (next);
            }
            else
            {
                std::this_thread::yield();
            }

            if (!playing)
                continue;

            for (int i = 0; i < blockSize; ++i, ++sample)
            {
                const auto inNote = (sample % 19200) < 9600;
                const auto value = (inNote ? 0.3f * std::sin ((float) sample * 0.05f) : 0.0f) + 0.001f * (random.nextFloat() - 0.5f);
                buffer.setSample (0, i, value);
                buffer.setSample (1, i, value);
            }

            const auto wallStart = Clock::now();
            const auto cpuStart = threadCpuSeconds();
            processor.processBlock (buffer, midi);
            cpuMicros = cpuMicros.load() + (threadCpuSeconds() - cpuStart) * 1.0e6;
            const auto ms = std::chrono::duration<double, std::milli> (Clock::now() - wallStart).count();
            if (ms > longestMs.load())
                longestMs = ms;
            ++numBlocks;
            ++countedBlocks;
        }
    }

    juce::AudioProcessor& processor;
    const int blockSize;
    const double sampleRate;
    std::atomic<bool> stop{false};
    std::atomic<double> longestMs{0.0};
    std::atomic<int> numBlocks{0}, countedBlocks{0};
    std::atomic<double> cpuMicros{0.0};
    std::thread thread; // last: starts once every member above exists
};
