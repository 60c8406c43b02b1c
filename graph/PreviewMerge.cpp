/*
 * Fills in a preview result from the last final one. First, spectrum points above the preview's
 * top are appended from the final result, shifted so they join the preview's last point. Then,
 * only for a full preview, each octave band it cannot measure at its sample rate takes the final
 * result's decay and level.
 */
#include "PreviewMerge.h"

#include "measure/BalanceSpectrum.h"

#include <algorithm>
#include <cmath>

namespace PreviewMerge
{
bool measuresBand (double centreHz, double sampleRate)
{
    // sqrt(2) is half an octave, so a band centred on 8000 Hz reaches about 11314 Hz, and that
    // must not exceed velmor::balanceTopHz at this rate.
    return centreHz * std::sqrt (2.0) <= velmor::balanceTopHz (sampleRate);
}

void keepUnmeasured (AnalysisResult& preview, const AnalysisResult& lastFinal)
{
    if (!preview.preview || lastFinal.preview || !lastFinal.valid || !lastFinal.full)
        return;

    // The spectrum is extended only when the preview has one and its two arrays pair up; the bands
    // below are handled either way.
    if (!preview.spectrumHz.empty() && preview.spectrumHz.size() == preview.spectrumDb.size())
    {
        const float top = preview.spectrumHz.back();
        // Taking the shorter length keeps every index below valid in both of the final result's
        // arrays.
        const size_t count = std::min (lastFinal.spectrumHz.size(), lastFinal.spectrumDb.size());

        // Both use the same grid of centres. The kept piece is moved to start where the preview
        // ends: a control that tilts the top (HIGH DAMP) would otherwise leave a step there.
        const auto atTop = std::find (lastFinal.spectrumHz.begin(), lastFinal.spectrumHz.begin() + (std::ptrdiff_t) count, top);
        // For example, a preview ending at -20 dB where the final result has -17 dB at that centre
        // gives -3 dB, and each appended point drops 3 dB. A top centre missing from the final
        // grid leaves the piece unshifted.
        const float offset = atTop != lastFinal.spectrumHz.begin() + (std::ptrdiff_t) count
                                 ? preview.spectrumDb.back() - lastFinal.spectrumDb[(size_t) (atTop - lastFinal.spectrumHz.begin())]
                                 : 0.0f;

        for (size_t i = 0; i < count; ++i)
        {
            // Strictly above, so the joining centre is not added twice.
            if (lastFinal.spectrumHz[i] > top)
            {
                preview.spectrumHz.push_back (lastFinal.spectrumHz[i]);
                preview.spectrumDb.push_back (lastFinal.spectrumDb[i] + offset);
            }
        }
    }

    // Band values are merged only when the preview carries them.
    if (!preview.full)
        return;

    for (size_t u = 0; u < AnalysisResult::bandCentreHz.size(); ++u)
    {
        if (!measuresBand (AnalysisResult::bandCentreHz[u], preview.sampleRate))
        {
            preview.bandDecay[u] = lastFinal.bandDecay[u];
            preview.bandLevelDb[u] = lastFinal.bandLevelDb[u];
        }
    }
}
} // namespace PreviewMerge
