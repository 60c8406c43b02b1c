#pragma once

#include "measure/AnalysisResult.h"

// A preview is rendered at half rate while a control moves: it cannot see the top of the
// spectrum, and the octave band that reaches up there is skewed by the filters near its Nyquist
// frequency. Shown as it is, the picture would lose its top octave and the 8k bar would jump on
// every preview. So what a preview cannot measure is taken from the last final result shown,
// until the next final result replaces everything.
namespace PreviewMerge
{
// Whether a measurement at `sampleRate` measures the octave band around `centreHz` well: the
// whole band, up to half an octave above its centre, lies below the top of its spectrum.
bool measuresBand (double centreHz, double sampleRate);

// Fills in `preview` what it could not measure from `lastFinal`: the spectrum above the preview's
// top (its shape, joined to where the preview ends), and the bands it does not measure well.
// Nothing is taken from a `lastFinal` that has no tone analysis; a result that is not a preview
// is left alone.
void keepUnmeasured (AnalysisResult& preview, const AnalysisResult& lastFinal);
} // namespace PreviewMerge
