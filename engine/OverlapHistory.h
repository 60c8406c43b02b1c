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
