/*
 * Fills the ring that the editor reads. store() and markOverlap() fill a frame's slot, then
 * publish() releases the count, so entries are written before the count that covers them.
 */
#include "OverlapHistory.h"

OverlapHistory::OverlapHistory() noexcept
{
    clear();
}

void OverlapHistory::clear() noexcept
{
    // The count drops to zero first, so a reader that loads it afterwards walks back over no
    // frames.
    framesPublished.store (0, std::memory_order_release);

    for (int i = 0; i < numFrames; ++i)
    {
        dryDb[(std::size_t) i].store (silentDb, std::memory_order_relaxed);
        wetDb[(std::size_t) i].store (silentDb, std::memory_order_relaxed);
        overlap[(std::size_t) i].store (0, std::memory_order_relaxed);
        onset[(std::size_t) i].store (0, std::memory_order_relaxed);
    }

    std::atomic_thread_fence (std::memory_order_release);
}

void OverlapHistory::store (int32_t frameNumber, float dry, float wet, bool overlapFlag, bool onsetFlag) noexcept
{
    // Frame 401 lands in slot 1, overwriting frame 1.
    const auto i = (std::size_t) indexOf (frameNumber);
    dryDb[i].store (dry, std::memory_order_relaxed);
    wetDb[i].store (wet, std::memory_order_relaxed);
    overlap[i].store (overlapFlag ? 1 : 0, std::memory_order_relaxed);
    onset[i].store (onsetFlag ? 1 : 0, std::memory_order_relaxed);
}

void OverlapHistory::markOverlap (int32_t frameNumber) noexcept
{
    overlap[(std::size_t) indexOf (frameNumber)].store (1, std::memory_order_relaxed);
}

void OverlapHistory::publish (int32_t framesDone) noexcept
{
    framesPublished.store (framesDone, std::memory_order_release);
}
