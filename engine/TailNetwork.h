#pragma once

#include "AllpassBank.h"
#include "DelayMemory.h"
#include "DspKernels.h"
#include "Hadamard8.h"
#include "Simd.h"
#include "TailLineTable.h"
#include "VerbTypeParams.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

// The late reverberation: eight modulated delay lines, each followed by a gain, a low shelf,
// a high shelf and an allpass, mixed by the Hadamard matrix and fed back. Every per-line
// quantity is kept as an array of eight (structure of arrays) so that the per-sample loops
// over the lines vectorise.
class TailNetwork
{
public:
    static constexpr int numLines = 8;
    using Lines = std::array<float, numLines>;

    // The rows of the line coefficients: each row holds one coefficient for all eight lines.
    // clang-format off
    enum Coefficient : std::size_t
    {
        lineGain,
        lowB0,  lowB1,  lowB2,  lowA1,  lowA2,  // first shelf (low shelf), normalised, a0 = 1
        highB0, highB1, highB2, highA1, highA2, // second shelf (high shelf)
        numCoefficients
    };
    // clang-format on

    using Coefficients = std::array<Lines, numCoefficients>;

    static constexpr float injectionGain = Hadamard8::scale;

    void prepare (double sampleRate, DelayMemory& memory);

    // Loads a type: line lengths, modulation rates, loop allpasses. The lines start silent;
    // the LFO phases run on so a type change does not restart the modulation.
    void setupType (const VerbTypeParams& type, double sampleRate) noexcept;

    void resetLfoPhases() noexcept;

    // The longest run processRun() takes in one piece.
    static constexpr int maxRun = 64;

    // `count` samples (any count). `diffusedL/R` feed the lines, `earlyL/R` are the already
    // scaled early reflections, `sizeScale` the line length factor per sample; the
    // tone-filtered wet pair goes to `wetL/R` (and stays in toneL and toneR).
    //
    // `alongside (k)` is called once for each sample k of the run, in order, from inside the
    // feedback loop: a place for another stage's short chain of per-sample arithmetic that
    // would otherwise hold up a loop of its own, since this loop has time to spare between
    // its own dependent steps. With `avx2` (only from AVX2 code) the taps are read, and the
    // feedback loop runs, eight lines to a register.
    template <bool avx2 = false, typename Alongside>
    void processRun (const float* diffusedL, const float* diffusedR, const float* earlyL, const float* earlyR,
                     const float* sizeScale, int count, float lateLevel, float lateGain, float* wetL, float* wetR,
                     Alongside&& alongside) noexcept;

    // `count` samples of a rest with the lines silent: the modulation runs on, and the
    // coefficients step on, exactly as if the samples had been processed.
    void skip (int count) noexcept;

    // The lines' contents are cleared with the engine's DelayMemory; these are the states
    // outside it: the shelves and the tone filter.
    void silenceStates() noexcept;

    // The sum of the magnitudes of the shelves' and the tone filter's states: how loud the
    // network rings at present, and NaN if anything in it went non-finite.
    float stateMagnitude() const noexcept;

    // The loop length of a line in samples at a size scale: delay line plus loop allpass.
    double loopLengthSamples (int line, double sizeScale) const noexcept
    {
        return (double) lineBaseDelay[(size_t) line] * sizeScale + (double) loopAllpasses.getDelay ((size_t) line);
    }

    // Coefficients: the design writes `target`; `current` steps towards it per sample.
    Coefficients coeffCurrent{};
    Coefficients coeffTarget{};
    Coefficients coeffStep{};
    bool coeffRamping = false;

    float toneCoeff = 1.0f;
    float toneL = 0.0f;
    float toneR = 0.0f;

    Lines lineBaseDelay{}; // samples
    Lines lfoPhase{};      // cycles
    Lines lfoIncrement{};  // cycles per sample
    float modDepth = 0.0f; // samples

    const AllpassBank& getLoopAllpasses() const noexcept { return loopAllpasses; }

    // The late output sum of the raw taps with a sign pattern: lanes j and j + 4 first, then
    // (lanes 0 + 2) + (lanes 1 + 3). The SSE2 and the portable code add in this same order.
    static float signedSum (const Lines& values, const Lines& signs) noexcept;

private:
    struct ReadPositions
    {
        std::array<uint32_t, numLines> whole; // samples behind the write position
        Lines fraction;
    };

    struct Neighbours
    {
        Lines ym1, y0, y1, y2; // the four samples around each read position, newest first
    };

    // The raw line outputs (before gain and filters) of the samples of a run, and the late
    // pair summed from them with the early reflections, before the tone filter.
    struct RunTaps
    {
        Lines taps[maxRun];
        float rawL[maxRun], rawR[maxRun];
    };

    // Direct-form-I states of the two shelves, per line. The high shelf's input history is
    // the low shelf's output history (lowY1, lowY2), so it needs no copy of its own.
    struct ShelfStates
    {
        Lines lowX1{}, lowX2{}, lowY1{}, lowY2{};
        Lines highY1{}, highY2{};
    };

#if VELMOR_SSE2
    struct ModulationQuad;
#endif
#if VELMOR_AVX2
    struct ModulationOct;
    void readRunAvx2 (const float* sizeScale, const float* earlyL, const float* earlyR, int count, float lateLevel,
                      float lateGain, RunTaps& run) noexcept;
    static __m256 lateOfEight (const __m256* low, const __m256* high, __m256 signsLow, __m256 signsHigh, __m256 injection,
                               __m256 level, __m256 gain, const float* early) noexcept;
    static __m256 biquadAvx2 (const float* b0, __m256 x0, const float* b1, __m256 x1, const float* b2, __m256 x2,
                              const float* a1, __m256 y1, const float* a2, __m256 y2) noexcept;
    template <typename Alongside>
    void feedbackRunAvx2 (const RunTaps& run, const float* diffusedL, const float* diffusedR, int count, float* wetL,
                          float* wetR, Alongside&& alongside) noexcept;
#endif

    void readRun (const float* sizeScale, const float* earlyL, const float* earlyR, int count, float lateLevel,
                  float lateGain, RunTaps& run) noexcept;
    void advanceModulation (float sizeScale, ReadPositions& positions) noexcept;
    void readNeighbours (const ReadPositions& positions, uint32_t w, Neighbours& around) const noexcept;
    static void shape (const Coefficients& c, const Lines& taps, ShelfStates& s, Lines& shaped) noexcept;
    void stepCoefficients() noexcept;
    void writeLines (const Lines& mixed, float diffusedL, float diffusedR) noexcept;
    void storeFeedback (const Lines& feedback) noexcept;

    ShelfStates shelves;

    // Eight lines in the engine's DelayMemory. Each keeps a copy of its first three samples
    // just past its end, so the four neighbours of a cubic read never wrap.
    std::array<float*, numLines> lines{};
    uint32_t lineLength = 0;
    uint32_t lineMask = 0;
    uint32_t writeIndex = 0; // unsigned: wraps cleanly after hours of audio
    static constexpr uint32_t guardSamples = 3;

    // A run reads all its taps before it writes its first sample: the reads must reach only
    // samples written before the run. Set for the shortest line of the type (see setupType).
    int readAheadLimit = 1;

    AllpassBank loopAllpasses;
};

#include "TailNetworkStep.h"
