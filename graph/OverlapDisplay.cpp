/*
 * Smooths the overlap history into the two numbers of the OVERLAP readout. update counts, over the
 * frames still in the history ring, those played at -50 dB or more and those flagged as
 * overlapping, and reads the newest reverb level. Both values then go through step once or twice
 * per call, as the sub-step accumulator decides, so the averaging state lives in the struct from
 * call to call. isActive is a separate static check over the same window of frames.
 */
#include "OverlapDisplay.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float playingDb = -50.0f;
constexpr float audibleReverbDb = -90.0f;
constexpr double subStepsPerTick = 1.5;
constexpr int averagedSubSteps = 8;

// One sub-step of a shown value: shown at once when it appears, then averaged in groups.
void step (bool available, float value, bool& shown, float& shownValue, float& sum, int& count)
{
    // A missing value resets everything, so the first value after a pause is shown at once instead
    // of being mixed into an old average.
    if (!available)
    {
        shown = false;
        shownValue = 0.0f;
        sum = 0.0f;
        count = 0;
    }
    else if (!shown)
    {
        shownValue = value;
        shown = true;
        sum = 0.0f;
        count = 0;
    }
    else
    {
        sum += value;
        if (++count >= averagedSubSteps)
        {
            shownValue = sum / (float) averagedSubSteps;
            sum = 0.0f;
            count = 0;
        }
    }
}

// Only the newest numFrames frames are still in the ring; older frame numbers would land on
// overwritten slots.
int32_t firstDrawnFrame (int32_t frames) { return std::max (frames - OverlapHistory::numFrames, 0); }
} // namespace

void OverlapDisplay::update (const OverlapHistory& history)
{
    // Read once, so the counting loop and the newest-frame read below agree on one count.
    const int32_t frames = history.framesPublished.load (std::memory_order_acquire);
    int playing = 0, muddy = 0;

    for (int32_t s = firstDrawnFrame (frames); s < frames; ++s)
    {
        const int i = OverlapHistory::indexOf (s);
        playing += history.dryDb[(size_t) i].load (std::memory_order_relaxed) >= playingDb ? 1 : 0;
        muddy += history.overlap[(size_t) i].load (std::memory_order_relaxed) != 0 ? 1 : 0;
    }

    // The audio thread may overwrite the oldest frames while they are counted; a share above 100 %
    // or a level that is not a number must not come of that.
    const float percent = playing >= 1 ? std::min (100.0f * (float) muddy / (float) playing, 100.0f) : -1.0f;
    hasPlayingData = percent >= 0.0f;
    const float newest = frames >= 1 ? history.wetDb[(size_t) OverlapHistory::indexOf (frames - 1)].load (std::memory_order_relaxed)
                                     : OverlapHistory::silentDb;
    const float level = std::isfinite (newest) ? newest : OverlapHistory::silentDb;

    subStepAccumulator += subStepsPerTick;
    // The fraction carries over: 0 + 1.5 gives 1 sub-step with 0.5 left, then 0.5 + 1.5 gives 2,
    // so calls alternate 1, 2, 1, 2.
    const int subSteps = (int) subStepAccumulator;
    subStepAccumulator -= subSteps;

    for (int i = 0; i < subSteps; ++i)
    {
        step (hasPlayingData, percent, percentShown, percentValue, percentSum, percentCount);
        // The level counts as missing at or below -90 dB, which also resets its average.
        step (level > audibleReverbDb, level, levelShown, levelValue, levelSum, levelCount);
    }
}

bool OverlapDisplay::isActive (const OverlapHistory& history, int32_t frames)
{
    for (int32_t s = firstDrawnFrame (frames); s < frames; ++s)
    {
        const auto i = (size_t) OverlapHistory::indexOf (s);
        if (history.dryDb[i].load (std::memory_order_relaxed) > audibleReverbDb || history.wetDb[i].load (std::memory_order_relaxed) > audibleReverbDb)
            return true;
    }
    return false;
}
