#pragma once

#include <vector>

namespace velmor
{
// Loudest frames of a response, the basis of its peak level and of "has early reflections".
struct EnvelopePeaks
{
    double largestEarly = 0.0;    // mean power of the loudest early frame
    double largestCombined = 0.0; // mean power of the loudest frame of early plus late
};

// Mean power per frame of `hop` samples (0.5 (L^2 + R^2), in double) of the early part, the late
// part and their sum. The early part may be shorter than the late one; beyond its end it counts
// as silence. Both envelopes get ceil(late length / hop) frames.
EnvelopePeaks measureEnvelopes (const std::vector<float>& earlyLeft, const std::vector<float>& earlyRight,
                                const std::vector<float>& lateLeft, const std::vector<float>& lateRight, int hop,
                                std::vector<float>& earlyEnvelope, std::vector<float>& lateEnvelope);
} // namespace velmor
