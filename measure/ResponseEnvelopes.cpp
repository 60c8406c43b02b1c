/*
 * Cuts a stereo response into frames of hop samples and, in one pass, averages the power per frame
 * of the early part, the late part and their sample-by-sample sum. Only the loudest early and
 * combined frame means are kept as peaks.
 */
#include "ResponseEnvelopes.h"

#include <algorithm>

namespace velmor
{
EnvelopePeaks measureEnvelopes (const std::vector<float>& earlyLeft, const std::vector<float>& earlyRight,
                                const std::vector<float>& lateLeft, const std::vector<float>& lateRight, int hop,
                                std::vector<float>& earlyEnvelope, std::vector<float>& lateEnvelope)
{
    // A hop below 1 becomes 1, so the frame count never divides by zero.
    hop = std::max (1, hop);
    const int numSamples = (int) std::min (lateLeft.size(), lateRight.size());
    // The early length is capped to the late length so both loops index within every vector.
    const int numEarly = std::min (numSamples, (int) std::min (earlyLeft.size(), earlyRight.size()));
    // Rounds up: 1000 samples with hop 256 give 4 frames, the last holding 232 samples.
    const int numFrames = (numSamples + hop - 1) / hop;

    // assign both resizes and zeroes, reusing the vectors' capacity.
    earlyEnvelope.assign ((size_t) numFrames, 0.0f);
    lateEnvelope.assign ((size_t) numFrames, 0.0f);
    EnvelopePeaks peaks;

    for (int frame = 0; frame < numFrames; ++frame)
    {
        const int start = frame * hop;
        const int end = std::min (numSamples, start + hop);
        const int earlyEnd = std::min (numEarly, end);
        double earlySum = 0.0, lateSum = 0.0, combinedSum = 0.0;

        for (int i = start; i < earlyEnd; ++i)
        {
            const double eL = earlyLeft[(size_t) i], eR = earlyRight[(size_t) i];
            const double lL = lateLeft[(size_t) i], lR = lateRight[(size_t) i];
            earlySum += 0.5 * (eL * eL + eR * eR);
            lateSum += 0.5 * (lL * lL + lR * lR);
            // The combined power is that of the summed signals, cross term 2·e·l included, so it
            // is not earlySum + lateSum.
            combinedSum += 0.5 * ((eL + lL) * (eL + lL) + (eR + lR) * (eR + lR));
        }

        // Past the early part the sum is the late part alone.
        for (int i = std::max (start, earlyEnd); i < end; ++i)
        {
            const double lL = lateLeft[(size_t) i], lR = lateRight[(size_t) i];
            const double power = 0.5 * (lL * lL + lR * lR);
            lateSum += power;
            combinedSum += power;
        }

        // The divisor is the frame's own length (232 for that last frame), so a short frame is not
        // diluted.
        const double count = std::max (1, end - start);
        const double earlyMean = earlySum / count;
        const double combinedMean = combinedSum / count;
        earlyEnvelope[(size_t) frame] = (float) earlyMean;
        lateEnvelope[(size_t) frame] = (float) (lateSum / count);
        // Peaks are taken from the double means, before the float conversion.
        peaks.largestEarly = std::max (peaks.largestEarly, earlyMean);
        peaks.largestCombined = std::max (peaks.largestCombined, combinedMean);
    }

    // Empty late vectors give no frames, empty envelopes and zero peaks.
    return peaks;
}
} // namespace velmor
