/*
 * Computes what the TONE view draws: a balance plot above a ring plot of per-band decay bars on a
 * log frequency axis from 20 Hz to 20 kHz, plus a readout judging the low end. summarise turns
 * bandDecay into lows, mids and highs and sets the muddy and clean flags. barsFor and ringGeometry
 * scale the bars and the DECAY mark by the same ringScale, and readoutFor calls summarise itself.
 */
#include "ToneView.h"

#include "GraphDrawing.h"
#include "GraphLayout.h"

#include <algorithm>
#include <cmath>

namespace ToneView
{
namespace
{
constexpr float narrowest = 60.0f;
constexpr float topGap = 4.0f, bottomGap = 2.0f, plotsGap = 10.0f;
constexpr float balanceShare = 0.54f;
constexpr float ringCaptionHeight = 16.0f;
constexpr float muddyRatio = 0.95f; // lows this close to the mids blur the low end
constexpr float cleanRatio = 0.7f;  // lows this much shorter leave it clear
constexpr float ringHeadroom = 1.25f;
constexpr double lowestHz = 20.0, decadesShown = 3.0; // 20 Hz .. 20 kHz
constexpr float balanceBottomDb = -36.0f, balanceSpanDb = 45.0f;
constexpr float barShare = 0.58f;
constexpr juce::uint8 barBodyAlpha = 128;

// Takes up to `wanted` from `left` without letting it go negative: with 5 left and 10 wanted, it
// returns 5 and leaves 0.
float take (float& left, float wanted)
{
    const float taken = std::min (left, wanted);
    left -= taken;
    return taken;
}
} // namespace

Summary summarise (const AnalysisResult& r)
{
    Summary s;
    // The scale covers the DECAY setting and every band decay, with 25% headroom, so a longest
    // time of 4 s fills the bars up to 5 s. It is set even for an invalid result.
    float longest = r.settings.decay;
    for (float t : r.bandDecay)
        longest = std::max (longest, t);
    s.ringScale = ringHeadroom * longest;

    if (!r.valid)
        return s;

    // Mids come from band 3, lows are the mean of bands 0 and 1, and highs the mean of bands 5 and
    // 6.
    s.mids = r.bandDecay[3];
    s.lows = (r.bandDecay[0] + r.bandDecay[1]) / 2.0f;
    s.highs = (r.bandDecay[5] + r.bandDecay[6]) / 2.0f;

    // The flags need band levels, so they are set only for a full result.
    if (!r.full)
        return s;

    const bool lowsAudible = r.bandLevelDb[0] >= quietLowsDb || r.bandLevelDb[1] >= quietLowsDb;
    const bool midsLinger = s.mids >= shortestLingeringSeconds;
    // With mids at 2.0 s, lows of 1.9 s are muddy, if audible and lingering, and lows under 1.4 s
    // are clean. Anything between gets neither flag.
    s.muddy = s.mids > 0.0f && s.lows >= muddyRatio * s.mids && lowsAudible && midsLinger;
    s.clean = s.mids > 0.0f && s.lows < cleanRatio * s.mids;
    return s;
}

Layout layoutFor (juce::Rectangle<float> r)
{
    Layout l;
    if (r.getWidth() < narrowest)
        return l;

    l.drawn = true;
    const auto columns = GraphLayout::plotColumnsFor (r);
    l.axisStrip = columns.axisStrip;
    l.plotLeft = columns.plotLeft;
    l.plotWidth = columns.plotWidth;

    // The axis strip is taken first, then the bottom and top gaps. The balance plot takes 54% of
    // the rest, and the ring plot gets what remains after the 10 px gap.
    float left = r.getHeight() - l.axisStrip.getHeight();
    take (left, bottomGap);
    const float top = r.getY() + take (left, topGap);
    const float bh = balanceShare * left;
    l.balance = {l.plotLeft, top, l.plotWidth, bh};
    left -= bh;
    const float gap = take (left, plotsGap);
    l.ring = {l.plotLeft, top + bh + gap, l.plotWidth, left};
    return l;
}

float xOfHz (const Layout& l, double hz)
{
    // 20 Hz maps to plotLeft, 200 Hz a third of the way across, and 20 kHz to the right edge.
    return l.plotLeft + (float) (std::log10 (hz / lowestHz) / decadesShown) * l.plotWidth;
}

float balanceY (const Layout& l, float db)
{
    // The balance plot spans -36 dB at its bottom to +9 dB at its top.
    return l.balance.getBottom() - std::clamp ((db - balanceBottomDb) / balanceSpanDb, 0.0f, 1.0f) * l.balance.getHeight();
}

RingGeometry ringGeometry (const Layout& l, const AnalysisResult& r, const Summary& s)
{
    RingGeometry g;
    g.labelHeight = std::min (l.ring.getHeight(), ringCaptionHeight);
    g.bottom = l.ring.getBottom();
    g.barRange = l.ring.getHeight() - g.labelHeight;
    // The DECAY mark uses the same scale as the bars, so it lines up with a band that decays for
    // DECAY seconds.
    const float share = s.ringScale > 0.0f ? r.settings.decay / s.ringScale : 0.0f;
    g.decayY = g.bottom - std::clamp (share, 0.0f, 1.0f) * g.barRange;
    return g;
}

juce::String barValueText (float seconds)
{
    if (seconds <= 0.0f)
        return "-";
    if (seconds < 10.0f)
        return juce::String (seconds, 1);
    return juce::String (juce::roundToInt (seconds));
}

juce::String bandName (double hz)
{
    // Truncates: 125 gives "125", 8000 gives "8k" and 1500 gives "1k".
    return hz < 1000.0 ? juce::String ((int) hz) : juce::String ((int) (hz / 1000.0)) + "k";
}

std::array<Bar, AnalysisResult::numBands> barsFor (const Layout& l, const AnalysisResult& r, const Summary& s)
{
    const auto ring = ringGeometry (l, r, s);
    std::array<Bar, AnalysisResult::numBands> bars;

    for (size_t u = 0; u < bars.size(); ++u)
    {
        const double f = AnalysisResult::bandCentreHz[u];
        // The band's edges lie half an octave either side of its centre, and the bar fills 58% of
        // that span.
        const float x0 = xOfHz (l, f / std::sqrt (2.0)), x1 = xOfHz (l, f * std::sqrt (2.0));
        const float width = barShare * (x1 - x0);
        const float seconds = r.bandDecay[u];
        const float share = s.ringScale > 0.0f ? seconds / s.ringScale : 0.0f;
        const float h = std::clamp (share, 0.0f, 1.0f) * ring.barRange;

        auto& bar = bars[u];
        bar.centreX = (x0 + x1) / 2.0f;
        bar.body = {bar.centreX - width / 2.0f, ring.bottom - h, width, h};
        bar.cap = bar.body.withHeight (std::min (h, 2.0f));
        // Only the two low bands turn amber when muddy, the same bands the lows are averaged from.
        bar.colour = juce::Colour (u <= 1 && s.muddy ? GraphDrawing::Colours::amber : GraphDrawing::Colours::green);
        bar.value = barValueText (seconds);
        bar.name = bandName (f);
    }
    return bars;
}

Readout readoutFor (const AnalysisResult& r)
{
    const auto s = summarise (r);
    const auto time = [&r] (float seconds)
    { return r.valid && seconds > 0.0f ? GraphDrawing::formatSeconds (seconds) : juce::String ("--"); };

    Readout out;
    out.lows = time (s.lows);
    out.mids = time (s.mids);
    out.highs = time (s.highs);
    out.lowsColour = s.muddy ? juce::Colour (GraphDrawing::Colours::amber) : juce::Colours::white;

    // Without the tone analysis the lows are unknown, not short: no verdict until it arrives.
    if (!r.valid || !r.full)
        return out;

    // The muddy case names the remedy in white, and the middle case gives a grey hint.
    const auto white = juce::Colours::white.withAlpha (0.85f);
    const auto grey = juce::Colour (GraphDrawing::Colours::caption);
    if (s.muddy)
    {
        out.numVerdictBlocks = 2;
        out.verdict[0] = {"Lows ring as long", "as the mids: muddy", juce::Colour (GraphDrawing::Colours::amber), true};
        out.verdict[1] = {"Raise LOW DAMP", "to shorten the lows", white, false};
    }
    else if (s.clean)
    {
        out.numVerdictBlocks = 1;
        out.verdict[0] = {"Lows fade before", "the mids: clean", juce::Colour (GraphDrawing::Colours::green), true};
    }
    else
    {
        out.numVerdictBlocks = 2;
        out.verdict[0] = {"Lows fade a little", "before the mids", white, true};
        out.verdict[1] = {"More LOW DAMP", "= less mud", grey, false};
    }
    return out;
}
} // namespace ToneView
