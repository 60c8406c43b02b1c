// The built bundle in a host, fed the samples broken upstream plug-ins and files send: NaN,
// infinities, absurdly large values. One of them must never latch the reverb.
#include "BuildPaths.h"
#include "Vst3Host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Every render loads this same built VST3 bundle afresh.
const juce::File bundle{BuildPaths::vst3Bundle};
constexpr int blockSize = 512;
constexpr float nanValue = std::numeric_limits<float>::quiet_NaN();
constexpr float infValue = std::numeric_limits<float>::infinity();

struct Stereo
{
    std::vector<float> left, right;
};

// A linear congruential generator with a fixed seed, so the broken and the clean input are
// identical apart from the bad samples; the two channels take alternate draws. The top 24 bits
// over 8388608 give 0 to 2, minus 1 gives -1 to 1, scaled to about -10 dBFS.
Stereo noise (int numSamples)
{
    Stereo s{std::vector<float> ((size_t) numSamples), std::vector<float> ((size_t) numSamples)};
    uint32_t state = 4242;

    for (size_t i = 0; i < s.left.size(); ++i)
    {
        state = state * 1664525u + 1013904223u;
        s.left[i] = 0.3162f * ((float) (state >> 8) / 8388608.0f - 1.0f); // -10 dBFS peak
        state = state * 1664525u + 1013904223u;
        s.right[i] = 0.3162f * ((float) (state >> 8) / 8388608.0f - 1.0f);
    }

    return s;
}

// `input` through a freshly loaded instance of the bundle, wet only, of one reverb type.
Stereo renderThroughBundle (const Stereo& input, double rate, int type)
{
    // A new instance for each render, so whatever a bad sample leaves in the reverb cannot reach
    // the reference render; any failure returns an empty Stereo, which the caller's size check
    // reports.
    auto loaded = Vst3Host::load (bundle, rate, blockSize);

    if (loaded.instance == nullptr)
        return {};

    auto& plugin = *loaded.instance;
    const juce::AudioProcessor::BusesLayout stereo{{juce::AudioChannelSet::stereo()}, {juce::AudioChannelSet::stereo()}};

    if (!Vst3Host::prepareWithLayout (plugin, stereo, rate, blockSize))
        return {};

    Vst3Host::findParameter (plugin, "mix")->setValueNotifyingHost (1.0f);
    // Normalised type: 0, 1 and 2 map to 0, 0.5 and 1.
    Vst3Host::findParameter (plugin, "type")->setValueNotifyingHost ((float) type / 2.0f);

    Stereo out = input;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    // Only whole blocks are processed; the caller sizes the input as a multiple of blockSize, so
    // every sample passes through the plug-in.
    for (size_t start = 0; start + blockSize <= input.left.size(); start += blockSize)
    {
        std::copy_n (input.left.data() + start, blockSize, buffer.getWritePointer (0));
        std::copy_n (input.right.data() + start, blockSize, buffer.getWritePointer (1));
        plugin.processBlock (buffer, midi);
        std::copy_n (buffer.getReadPointer (0), blockSize, out.left.data() + start);
        std::copy_n (buffer.getReadPointer (1), blockSize, out.right.data() + start);
    }

    return out;
}

// One kind of bad input, written into the channels at the same position.
struct Bad
{
    const char* name;
    float left, right;
    int count; // samples from 1.0 s on
    // True for huge but finite values, which are judged by loudness and decay rather than by
    // matching the reference.
    bool clamped;
};

// clang-format off
const Bad bads[] = {
    { "NaN left",            nanValue,  0.0f,      1,         false },
    { "NaN right",           0.0f,      nanValue,  1,         false },
    { "+Inf left",           infValue,  0.0f,      1,         false },
    { "-Inf right",          0.0f,      -infValue, 1,         false },
    { "a block of NaN",      nanValue,  nanValue,  blockSize, false },
    { "+1e30 / -1e30",       1.0e30f,   -1.0e30f,  1,         true  },
};
// clang-format on
} // namespace

TEST (BundleBadAudio, OneBadSampleNeverLatchesTheReverb)
{
    for (double rate : {44100.0, 96000.0})
    {
        // Rounded down to whole blocks: at 44.1 kHz, 110250 samples become 215 blocks of 512,
        // 110080 samples.
        const int numSamples = (int) (rate * 2.5) / blockSize * blockSize;
        const auto input = noise (numSamples);
        // The bad samples start 100 samples after the first second: 44200 at 44.1 kHz.
        const int badAt = (int) rate + 100;

        for (int type = 0; type < 3; ++type)
        {
            for (const auto& bad : bads)
            {
                // The reference gets silence exactly where the broken copy gets the bad values.
                auto broken = input, clean = input;

                for (int i = badAt; i < badAt + bad.count; ++i)
                {
                    // A 0.0f entry in the table leaves that channel untouched.
                    if (bad.left != 0.0f || std::isnan (bad.left))
                        broken.left[(size_t) i] = bad.left, clean.left[(size_t) i] = 0.0f;

                    if (bad.right != 0.0f || std::isnan (bad.right))
                        broken.right[(size_t) i] = bad.right, clean.right[(size_t) i] = 0.0f;
                }

                const auto out = renderThroughBundle (broken, rate, type);
                const auto reference = renderThroughBundle (clean, rate, type);
                ASSERT_EQ (out.left.size(), input.left.size()) << "the bundle did not load";
                const auto where = ::testing::Message() << bad.name << ", type " << type << ", " << rate << " Hz";

                const auto afterBad = (size_t) (badAt + bad.count);
                // First block boundary after the last bad sample; at 44.1 kHz with one bad sample,
                // 44200 / 512 = 86, so 87 × 512 = 44544. The rest of the block holding the bad
                // sample is checked for finiteness and loudness but not compared with the
                // reference.
                const auto nextBlock = ((size_t) (badAt + bad.count - 1) / blockSize + 1) * blockSize;
                float largestDifference = 0.0f, loudest = 0.0f, referencePeak = 0.0f, lateDifference = 0.0f;
                bool finite = true;

                for (size_t i = afterBad; i < out.left.size(); ++i)
                {
                    finite = finite && std::isfinite (out.left[i]) && std::isfinite (out.right[i]);
                    loudest = std::max ({loudest, std::fabs (out.left[i]), std::fabs (out.right[i])});

                    if (i < nextBlock)
                        continue;

                    const float difference = std::max (std::fabs (out.left[i] - reference.left[i]), std::fabs (out.right[i] - reference.right[i]));
                    largestDifference = std::max (largestDifference, difference);
                    referencePeak = std::max ({referencePeak, std::fabs (reference.left[i]), std::fabs (reference.right[i])});

                    // Only the last 0.2 s, 8820 samples at 44.1 kHz, count as late.
                    if (i >= out.left.size() - (size_t) (0.2 * rate))
                        lateDifference = std::max (lateDifference, difference);
                }

                ASSERT_TRUE (finite) << where;
                // Guards against passing trivially when both renders are silent.
                ASSERT_GT (referencePeak, 0.01f) << where << ": the reverb did not play";

                if (!bad.clamped)
                {
                    EXPECT_LE (largestDifference, 1.0e-4f * referencePeak) << where; // -80 dB
                }
                else
                {
                    // Heard at +36 dBFS: loud, below +40 dBFS, and ringing out as the tail does
                    // (DECAY 1.8 s: about 45 dB down 1.3 s later).
                    EXPECT_LT (loudest, 100.0f) << where;
                    // By the end the difference must have fallen below 3 % of its largest value,
                    // about 30 dB down.
                    EXPECT_LT (lateDifference, largestDifference * 0.03f) << where;
                }
            }
        }
    }
}
