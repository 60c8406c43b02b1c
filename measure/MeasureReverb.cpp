#include "MeasureReverb.h"

#include "BalanceSpectrum.h"
#include "BandDecay.h"
#include "ResponseEnvelopes.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double fullRate = 48000.0;
constexpr int chunkSamples = 512;
constexpr double earlyWindowSeconds = 0.15; // the reflections are over this long after the pre-delay
constexpr double tailFactor = 1.2;          // renders 1.2 x DECAY: the tail falls 72 dB
constexpr double minLengthSeconds = 0.5;
constexpr double maxLengthSeconds = 12.0;
constexpr double frameSeconds = 0.001;
constexpr double audiblePower = 1.0e-20;
constexpr double audibleEarlyPower = 1.0e-12;
constexpr float silentPeakDb = -200.0f;
constexpr float emptyLevelDb = -100.0f;

bool cancelled (const MeasureOptions& options)
{
    return options.shouldCancel && options.shouldCancel();
}

struct RenderPart
{
    VerbEngine& engine;
    double& preparedRate;
    float earlyGain;
    float lateGain;
    std::vector<float>& left;
    std::vector<float>& right;
};

// The response of one engine to a unit impulse on both channels, in chunks of at most 512
// samples with the settings handed over before each, as the audio thread would.
bool renderPart (const RenderPart& part, const VerbSettings& renderSettings, int numSamples,
                 juce::AudioBuffer<float>& buffer, const MeasureOptions& options)
{
    part.engine.setSettings (renderSettings);

    if (part.preparedRate == options.sampleRate)
    {
        part.engine.reset();
    }
    else
    {
        part.engine.prepare (options.sampleRate, 2);
        part.preparedRate = options.sampleRate;
    }

    part.engine.earlyGain = part.earlyGain;
    part.engine.lateGain = part.lateGain;

    // The whole response, down to its last faint samples: no rest once it falls below the
    // engine's silence level.
    part.engine.setRestAllowed (false);

    // Preparing an engine and growing the buffer are the slow steps of a fresh workspace: look
    // at the cancel test between them.
    if (cancelled (options))
        return false;

    buffer.setSize (2, numSamples, false, false, true);
    buffer.clear();

    if (numSamples > 0)
    {
        buffer.setSample (0, 0, 1.0f);
        buffer.setSample (1, 0, 1.0f);
    }

    for (int start = 0; start < numSamples; start += chunkSamples)
    {
        if (cancelled (options))
            return false;

        juce::AudioBuffer<float> chunk (buffer.getArrayOfWritePointers(), 2, start,
                                        std::min (chunkSamples, numSamples - start));
        part.engine.setSettings (renderSettings);
        part.engine.process (chunk);
    }

    part.left.assign (buffer.getReadPointer (0), buffer.getReadPointer (0) + numSamples);
    part.right.assign (buffer.getReadPointer (1), buffer.getReadPointer (1) + numSamples);
    return !cancelled (options); // the first long copy into a fresh workspace takes a while
}

void addEarlyIntoLate (const std::vector<float>& early, std::vector<float>& late)
{
    const size_t count = std::min (early.size(), late.size());

    for (size_t i = 0; i < count; ++i)
        late[i] += early[i];
}
} // namespace

AnalysisResult measureReverb (MeasureWorkspace& workspace, const VerbSettings& settings, const MeasureOptions& requested)
{
    // A rate that is not a positive finite number would leave nothing to render; the engine
    // itself falls back to 48 kHz for such a rate, and so does the measurement.
    MeasureOptions options = requested;

    if (!(options.sampleRate > 0.0) || !std::isfinite (options.sampleRate))
        options.sampleRate = fullRate;

    const double sampleRate = options.sampleRate;

    AnalysisResult result;
    result.settings = settings;
    result.sampleRate = sampleRate;
    result.preview = sampleRate < fullRate;

    VerbSettings renderSettings = settings;
    renderSettings.mix = 1.0f; // wet only
    renderSettings.duck = 0.0f;

    // The length follows what the engine will play: its clamped settings, so an out-of-range or
    // NaN field cannot make a length the render cannot have.
    const VerbSettings played = VerbEngine::clampSettings (renderSettings);
    const double predelaySeconds = played.predelay / 1000.0;
    result.lengthSeconds = std::clamp (predelaySeconds + tailFactor * played.decay + earlyWindowSeconds,
                                       minLengthSeconds, maxLengthSeconds);

    const int numSamples = (int) std::lround (sampleRate * result.lengthSeconds);
    const int numEarly = std::min ((int) std::lround (sampleRate * (predelaySeconds + earlyWindowSeconds)), numSamples);

    if (!renderPart ({workspace.earlyEngine, workspace.earlyEngineRate, 1.0f, 0.0f, workspace.earlyLeft, workspace.earlyRight},
                     renderSettings, numEarly, workspace.renderBuffer, options))
        return result;

    if (!renderPart ({workspace.lateEngine, workspace.lateEngineRate, 0.0f, 1.0f, workspace.lateLeft, workspace.lateRight},
                     renderSettings, numSamples, workspace.renderBuffer, options))
        return result;

    analyseImpulseResponse (workspace, options, result);
    return result;
}

bool analyseImpulseResponse (MeasureWorkspace& workspace, const MeasureOptions& options, AnalysisResult& result)
{
    const double sampleRate = options.sampleRate;
    const int hop = std::max (1, (int) std::lround (frameSeconds * sampleRate));

    const auto peaks = velmor::measureEnvelopes (workspace.earlyLeft, workspace.earlyRight, workspace.lateLeft,
                                                 workspace.lateRight, hop, result.earlyEnvelope, result.lateEnvelope);
    result.peakDb = peaks.largestCombined > audiblePower ? (float) (10.0 * std::log10 (peaks.largestCombined))
                                                         : silentPeakDb;
    result.hasEarly = peaks.largestEarly > audibleEarlyPower;
    result.measured = options.measured;

    addEarlyIntoLate (workspace.earlyLeft, workspace.lateLeft);
    addEarlyIntoLate (workspace.earlyRight, workspace.lateRight);

    if (options.full)
    {
        std::fill (workspace.powerSpectrum.begin(), workspace.powerSpectrum.end(), 0.0);

        for (const auto* channel : {&workspace.lateLeft, &workspace.lateRight})
            if (!velmor::accumulatePowerSpectrum (workspace, *channel, options.shouldCancel))
                return false;

        velmor::balanceSpectrum (workspace.powerSpectrum, sampleRate, result.spectrumHz, result.spectrumDb);
    }

    std::array<int, AnalysisResult::numBands> bands{};
    int numBands = 0;

    for (int band = 0; band < AnalysisResult::numBands; ++band)
        if (options.full || band == AnalysisResult::referenceBand)
            bands[(size_t) numBands++] = band;

    std::array<double, AnalysisResult::numBands> bandTotal{};
    auto& energy = workspace.bandEnergy;

    for (int i = 0; i < numBands; i += 2)
    {
        if (cancelled (options))
            return false;

        const int pairSize = std::min (2, numBands - i);
        const auto centre = [&] (int k)
        { return AnalysisResult::bandCentreHz[(size_t) bands[(size_t) (i + k)]]; };

        const bool filtered = pairSize == 2
                                  ? velmor::octaveBandEnergy (workspace.lateLeft, workspace.lateRight, sampleRate, centre (0),
                                                              energy[0], centre (1), energy[1], options.shouldCancel)
                                  : velmor::octaveBandEnergy (workspace.lateLeft, workspace.lateRight, sampleRate, centre (0),
                                                              energy[0], options.shouldCancel);
        if (!filtered)
            return false;

        for (int k = 0; k < pairSize; ++k)
        {
            const auto band = (size_t) bands[(size_t) (i + k)];
            bandTotal[band] = velmor::backwardIntegral (energy[k], energy[k]);
            result.bandDecay[band] = velmor::decayFromIntegral (energy[k], sampleRate);
        }
    }

    const double referenceTotal = bandTotal[(size_t) AnalysisResult::referenceBand];

    for (size_t band = 0; band < bandTotal.size(); ++band)
        result.bandLevelDb[band] = bandTotal[band] > 0.0 && referenceTotal > 0.0
                                       ? (float) (10.0 * std::log10 (bandTotal[band] / referenceTotal))
                                       : emptyLevelDb;

    result.full = options.full;
    result.valid = peaks.largestCombined > audiblePower;
    return true;
}
