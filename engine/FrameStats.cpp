#include "FrameStats.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float silentDb = -100.0f;
constexpr float silentGainDb = -120.0f;
constexpr int32_t sinceOnsetLimit = 1000;

float powerDb (double sum, int32_t frames) noexcept
{
    const double mean = sum / (double) frames;
    return mean > 1.0e-10 ? (float) (10.0 * std::log10 (mean)) : silentDb;
}
} // namespace

void FrameStats::prepare (double sampleRate) noexcept
{
    frameLength = std::max ((int32_t) 1, (int32_t) std::round (frameSeconds * sampleRate));
}

void FrameStats::reset() noexcept
{
    frameCount = 0;
    drySum = wetSum = duckedSum = duckGainSum = 0.0;
    std::fill (std::begin (recentDry), std::end (recentDry), silentDb);
    recentPos = 0;
    framesSinceOnset = sinceOnsetLimit;
    framesDone = 0;
    tracking = false;
    trackFrames = 0;
    tailStartDb = silentDb;
    peakDb = silentDb;
    prevOverlap = false;
    prevWetDb = silentDb;
    prevPrevWetDb = silentDb;
    history.clear();
}

void FrameStats::publishFrame (float decaySeconds) noexcept
{
    const float dry = powerDb (drySum, frameLength);
    const float wet = powerDb (wetSum, frameLength);
    const float ducked = powerDb (duckedSum, frameLength);
    const double meanDuckGain = duckGainSum / (double) frameLength;
    const float duckDb = meanDuckGain > 1.0e-6 ? (float) (20.0 * std::log10 (meanDuckGain)) : silentGainDb;
    frameCount = 0;
    drySum = wetSum = duckedSum = duckGainSum = 0.0;

    // An onset is a frame well above the quietest of the last three, not too soon after the last one.
    float low = 1000.0f;

    for (float level : recentDry)
        low = std::min (low, level);

    const bool onset = dry >= onsetFloorDb && dry - low >= onsetRiseDb && framesSinceOnset >= onsetSpacingFrames;
    recentDry[recentPos] = dry;
    recentPos = (recentPos + 1) % recentFrames;

    if (framesSinceOnset < sinceOnsetLimit)
        ++framesSinceOnset;

    if (onset)
    {
        tailStartDb = std::min (prevWetDb, prevPrevWetDb); // the reverb just before the note
        peakDb = dry;
        tracking = true;
        trackFrames = 0;
        framesSinceOnset = 0;
    }

    // Follow the old tail as it should fall (60 dB per decay time) under the new note.
    bool overlapNow = false;

    if (tracking)
    {
        const float predicted = tailStartDb - decayRangeDb / std::max (decaySeconds, 0.1f) * (float) frameSeconds * (float) (trackFrames + 1);

        if (trackFrames < onsetSpacingFrames)
            peakDb = std::max (peakDb, dry);

        if (predicted < tailFloorDb || trackFrames >= maxTrackFrames || dry < peakDb - noteEndDropDb)
        {
            tracking = false;
        }
        else
        {
            const float tail = predicted + duckDb; // ducking lowers the old tail too
            overlapNow = trackFrames >= 1 && dry >= overlapDryFloorDb && dry >= peakDb - overlapNoteDropDb && tail >= tailFloorDb && tail >= peakDb - overlapTailBelowNoteDb;
        }

        ++trackFrames;
    }

    prevPrevWetDb = prevWetDb;
    prevWetDb = wet;

    // Overlap counts only in runs of two or more frames; the first of a run is marked late.
    const bool mark = overlapNow && prevOverlap;

    if (mark && framesDone > 0)
        history.markOverlap (framesDone - 1);

    prevOverlap = overlapNow;

    history.store (framesDone, dry, ducked, mark, onset);
    ++framesDone;

    if (framesDone >= 2 * OverlapHistory::frameCountWrap)
        framesDone -= OverlapHistory::frameCountWrap;

    history.publish (framesDone);
}
