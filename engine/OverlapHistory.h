#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// The last eight seconds of playing in 20 ms frames, written by the audio thread and read
// without a lock by the editor. A frame's four entries are stored before framesPublished
// advances, so a reader that loads framesPublished first and walks back at most
// numFrames entries only sees complete frames.
class OverlapHistory
{
public:
    static constexpr int numFrames = 400;
    static constexpr float silentDb = -100.0f;

    // Frame numbers never reach the end of a 32-bit count (2^31 frames of 20 ms are about
    // 497 days): from twice this many frames on, the count steps back by this many. It is a
    // multiple of numFrames, so every frame keeps its entry and the newest numFrames entries
    // read on as one continuous history; framesPublished stays at numFrames or more.
    static constexpr int32_t frameCountWrap = numFrames * 2500000; // 10^9 frames, about 231 days

    OverlapHistory() noexcept;
    OverlapHistory (const OverlapHistory&) = delete;
    OverlapHistory& operator= (const OverlapHistory&) = delete;

    std::array<std::atomic<float>, numFrames> dryDb;     // written by the audio thread only
    std::array<std::atomic<float>, numFrames> wetDb;     // written by the audio thread only
    std::array<std::atomic<int32_t>, numFrames> overlap; // written by the audio thread only
    std::array<std::atomic<int32_t>, numFrames> onset;   // written by the audio thread only
    std::atomic<int32_t> framesPublished{0};             // stored last, with release order

    // Audio thread (or prepare): back to silence and no frames.
    void clear() noexcept;

    // Audio thread: the entries of frame `frameNumber`, without publishing it yet.
    void store (int32_t frameNumber, float dry, float wet, bool overlapFlag, bool onsetFlag) noexcept;
    void markOverlap (int32_t frameNumber) noexcept;
    void publish (int32_t framesDone) noexcept;

    static int indexOf (int32_t frameNumber) noexcept { return (int) (frameNumber % numFrames); }
};
