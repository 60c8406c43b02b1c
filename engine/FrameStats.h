#pragma once

#include "OverlapHistory.h"

#include <cstdint>

// Levels of the dry input and the wet output in 20 ms frames, note onsets, and whether the
// reverb of the previous note is still loud under the next one. Runs on the audio thread
// and publishes every frame into the OverlapHistory that the editor reads.
class FrameStats
{
public:
    static constexpr double frameSeconds = 0.02;
    static constexpr float onsetFloorDb = -45.0f;
    static constexpr float onsetRiseDb = 9.0f;
    static constexpr int32_t onsetSpacingFrames = 5;
    static constexpr int32_t maxTrackFrames = 200; // 4 s
    static constexpr int recentFrames = 3;

    // Following the old tail under a new note.
    static constexpr float decayRangeDb = 60.0f;           // the tail falls this much per DECAY time
    static constexpr float tailFloorDb = -60.0f;           // a predicted tail below this is gone
    static constexpr float noteEndDropDb = 12.0f;          // the note has ended this far below its peak
    static constexpr float overlapDryFloorDb = -50.0f;     // quieter notes never count as overlapped
    static constexpr float overlapNoteDropDb = 6.0f;       // the note must still be within this of its peak
    static constexpr float overlapTailBelowNoteDb = 15.0f; // and the old tail within this below the peak

    explicit FrameStats (OverlapHistory& historyToWrite) noexcept
        : history (historyToWrite)
    {
    }

    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    // One output sample: the dry input, the wet pair after the mix gain and after ducking,
    // the duck gain, and the DECAY setting the tail prediction uses.
    void add (float inL, float inR, float wetL, float wetR, float duckedL, float duckedR, float duckGain,
              float decaySeconds) noexcept
    {
        drySum += 0.5 * ((double) inL * inL + (double) inR * inR);
        wetSum += 0.5 * ((double) wetL * wetL + (double) wetR * wetR);
        duckedSum += 0.5 * ((double) duckedL * duckedL + (double) duckedR * duckedR);
        duckGainSum += (double) duckGain;

        if (++frameCount >= frameLength)
            publishFrame (decaySeconds);
    }

    // add() for `count` samples with one duck gain for all of them: the sums stay in
    // registers up to the end of the run or of the frame. The same additions in the same
    // order as sample by sample.
    void addRun (const float* inL, const float* inR, const float* wetL, const float* wetR, const float* duckedL,
                 const float* duckedR, float duckGain, int count, float decaySeconds) noexcept
    {
        while (count > 0)
        {
            const int32_t n = count < frameLength - frameCount ? count : frameLength - frameCount;
            double dry = drySum, wet = wetSum, ducked = duckedSum, gains = duckGainSum;

            for (int32_t i = 0; i < n; ++i)
            {
                dry += 0.5 * ((double) inL[i] * inL[i] + (double) inR[i] * inR[i]);
                wet += 0.5 * ((double) wetL[i] * wetL[i] + (double) wetR[i] * wetR[i]);
                ducked += 0.5 * ((double) duckedL[i] * duckedL[i] + (double) duckedR[i] * duckedR[i]);
                gains += (double) duckGain;
            }

            drySum = dry;
            wetSum = wet;
            duckedSum = ducked;
            duckGainSum = gains;
            inL += n, inR += n, wetL += n, wetR += n, duckedL += n, duckedR += n;
            count -= n;
            frameCount += n;

            if (frameCount >= frameLength)
                publishFrame (decaySeconds);
        }
    }

    // `count` samples of the engine at rest: input below the silence level and no wet
    // signal, with one duck gain. Such input adds nothing a frame could show (its power is
    // far below the -100 dB floor), so only the duck gain adds up; frames are still
    // published on time.
    void addSilence (float duckGain, int count, float decaySeconds) noexcept
    {
        while (count > 0)
        {
            const int32_t n = count < frameLength - frameCount ? count : frameLength - frameCount;
            duckGainSum += (double) duckGain * (double) n;
            count -= n;
            frameCount += n;

            if (frameCount >= frameLength)
                publishFrame (decaySeconds);
        }
    }

    void publishFrame (float decaySeconds) noexcept;

    int32_t getFrameLength() const noexcept { return frameLength; }

    // For tests: carries on as if `frameNumber` frames had been published, to reach the wrap
    // of the frame count without days of audio.
    void continueAtFrame (int32_t frameNumber) noexcept { framesDone = frameNumber; }

private:
    OverlapHistory& history;

    int32_t frameLength = 960;
    int32_t frameCount = 0;
    double drySum = 0.0, wetSum = 0.0, duckedSum = 0.0, duckGainSum = 0.0;

    float recentDry[recentFrames] = {-100.0f, -100.0f, -100.0f};
    int32_t recentPos = 0;
    int32_t framesSinceOnset = 1000;
    int32_t framesDone = 0; // wraps as OverlapHistory::frameCountWrap describes
    bool tracking = false;
    int32_t trackFrames = 0;
    float tailStartDb = -100.0f;
    float peakDb = -100.0f;
    bool prevOverlap = false;
    float prevWetDb = -100.0f;
    float prevPrevWetDb = -100.0f;
};
