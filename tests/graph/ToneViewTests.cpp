// What the TONE view draws, worked out without a window.
#include "GraphTestSupport.h"
#include "ToneView.h"

using namespace GraphTest;

namespace
{
const juce::Rectangle<float> graphArea{2, 38, 538, 232}; // the graph area at the editor's size

// A valid full result whose bands all ring for `mids`, except the two lowest at `lows`.
AnalysisResult withLowsAndMids (float lows, float mids)
{
    AnalysisResult r;
    r.valid = r.measured = r.full = true;
    r.settings.decay = 2.0f;
    r.bandDecay.fill (mids);
    r.bandDecay[0] = r.bandDecay[1] = lows;
    return r;
}
} // namespace

TEST (ToneView, VerdictThresholdsAreInclusiveForMudAndExclusiveForClean)
{
    struct Case
    {
        float lows, mids;
        bool muddy, clean;
        const char* firstLine;
    };
    // clang-format off
    const Case cases[] = {
        {2.0f,  2.0f, true,  false, "Lows ring as long"},
        {1.9f,  2.0f, true,  false, "Lows ring as long"},   // exactly 0.95 of the mids
        {1.89f, 2.0f, false, false, "Lows fade a little"},
        {1.4f,  2.0f, false, false, "Lows fade a little"},  // exactly 0.7 of the mids
        {1.39f, 2.0f, false, true,  "Lows fade before"},
        {0.0f,  2.0f, false, true,  "Lows fade before"},
        {1.0f,  0.0f, false, false, "Lows fade a little"},  // no mids to compare with
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.lows) + " / " + juce::String (c.mids));
        const auto r = withLowsAndMids (c.lows, c.mids);
        const auto s = ToneView::summarise (r);
        EXPECT_EQ (s.muddy, c.muddy);
        EXPECT_EQ (s.clean, c.clean);

        const auto readout = ToneView::readoutFor (r);
        EXPECT_EQ (readout.verdict[0].first, c.firstLine);
        EXPECT_EQ (readout.numVerdictBlocks, c.clean ? 1 : 2);
        EXPECT_EQ (readout.lowsColour, c.muddy ? juce::Colour (0xffe0a13a) : juce::Colours::white);

        // The two lowest bars turn amber with the verdict, the others never do.
        const auto bars = ToneView::barsFor (ToneView::layoutFor (graphArea), r, s);
        EXPECT_EQ (bars[0].colour, c.muddy ? juce::Colour (0xffe0a13a) : juce::Colour (0xff4fbf6b));
        EXPECT_EQ (bars[1].colour, bars[0].colour);
        EXPECT_EQ (bars[2].colour, juce::Colour (0xff4fbf6b));
    }
}

TEST (ToneView, BeforeAnyResultTheReadoutShowsDashesAndNoVerdict)
{
    const AnalysisResult none;
    const auto readout = ToneView::readoutFor (none);
    EXPECT_EQ (readout.lows, "--");
    EXPECT_EQ (readout.mids, "--");
    EXPECT_EQ (readout.highs, "--");
    EXPECT_EQ (readout.numVerdictBlocks, 0);

    // An invalid result with times in it (a silent response) still says nothing.
    auto silent = withLowsAndMids (2.0f, 2.0f);
    silent.valid = false;
    EXPECT_EQ (ToneView::readoutFor (silent).mids, "--");
    EXPECT_FALSE (ToneView::summarise (silent).muddy);
}

TEST (ToneView, AResultWithoutTheToneAnalysisShowsOnlyTheMids)
{
    const auto r = measure (VerbSettings(), false);
    ASSERT_TRUE (r.valid);
    const auto readout = ToneView::readoutFor (r);
    EXPECT_EQ (readout.lows, "--");
    EXPECT_EQ (readout.highs, "--");
    EXPECT_EQ (readout.mids, GraphDrawing::formatSeconds (r.bandDecay[3]));
    EXPECT_EQ (readout.verdict[0].first, "Lows fade before"); // lows count as 0
}

TEST (ToneView, BarsScaleToTheLongestTimeAndLabelTheirBands)
{
    auto r = withLowsAndMids (2.4f, 12.0f);
    r.bandDecay[6] = 0.0f;
    const auto layout = ToneView::layoutFor (graphArea);
    const auto s = ToneView::summarise (r);
    ASSERT_FLOAT_EQ (s.ringScale, 15.0f); // 1.25 x the longest band
    const auto ring = ToneView::ringGeometry (layout, r, s);
    const auto bars = ToneView::barsFor (layout, r, s);

    EXPECT_EQ (bars[0].value, "2.4");
    EXPECT_EQ (bars[3].value, "12");
    EXPECT_EQ (bars[6].value, "-");
    EXPECT_EQ (bars[6].body.getHeight(), 0.0f);
    EXPECT_NEAR (bars[3].body.getHeight(), 0.8f * ring.barRange, 1e-3f);
    EXPECT_FLOAT_EQ (bars[3].body.getBottom(), ring.bottom);
    EXPECT_FLOAT_EQ (bars[3].cap.getHeight(), 2.0f);

    const char* names[] = {"125", "250", "500", "1k", "2k", "4k", "8k"};
    for (size_t u = 0; u < bars.size(); ++u)
    {
        EXPECT_EQ (bars[u].name, names[u]);
        // Each bar is centred on its octave and stays inside the plot.
        EXPECT_NEAR (bars[u].centreX, ToneView::xOfHz (layout, AnalysisResult::bandCentreHz[u]), 1e-3f);
        EXPECT_GT (bars[u].body.getX(), layout.plotLeft);
        EXPECT_LT (bars[u].body.getRight(), layout.plotLeft + layout.plotWidth);
    }

    // DECAY never sits above 80 % of the bar range.
    r.bandDecay.fill (0.5f);
    const auto onlyDecay = ToneView::ringGeometry (layout, r, ToneView::summarise (r));
    EXPECT_NEAR (onlyDecay.bottom - onlyDecay.decayY, 0.8f * onlyDecay.barRange, 1e-3f);
}

TEST (ToneView, LayoutSplitsTheHeightAndSpansTwentyHertzToTwentyKilohertz)
{
    const auto l = ToneView::layoutFor (graphArea);
    ASSERT_TRUE (l.drawn);
    EXPECT_FLOAT_EQ (l.plotLeft, 40.0f);
    EXPECT_FLOAT_EQ (l.plotWidth, 496.0f);
    EXPECT_FLOAT_EQ (l.balance.getY(), 42.0f);
    EXPECT_FLOAT_EQ (l.balance.getHeight(), 0.54f * 210.0f);
    EXPECT_FLOAT_EQ (l.ring.getY(), l.balance.getBottom() + 10.0f);
    EXPECT_FLOAT_EQ (l.ring.getBottom(), l.axisStrip.getY() - 2.0f);
    EXPECT_FLOAT_EQ (ToneView::xOfHz (l, 20.0), 40.0f);
    EXPECT_FLOAT_EQ (ToneView::xOfHz (l, 20000.0), 536.0f);
    EXPECT_NEAR (ToneView::balanceY (l, 0.0f), l.balance.getBottom() - 0.8f * l.balance.getHeight(), 1e-3f);
    EXPECT_FLOAT_EQ (ToneView::balanceY (l, -50.0f), l.balance.getBottom());

    EXPECT_FALSE (ToneView::layoutFor ({2, 38, 59, 232}).drawn);
}
