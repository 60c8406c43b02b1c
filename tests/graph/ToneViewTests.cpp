// What the TONE view draws, worked out without a window.
#include "GraphTestSupport.h"
#include "graph/ToneView.h"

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

// The verdict from the ring times of lows and mids, and from how loud the two low bands are
// against the mids: lows that are nearly gone, or mids too short to linger, blur nothing.
TEST (ToneView, VerdictCases)
{
    struct Case
    {
        float lows, mids;
        float level125, level250; // dB against the 1 kHz band
        bool muddy, clean;
        const char* firstLine;
    };
    // clang-format off
    const Case cases[] = {
        {2.0f,   2.0f,     0.0f,   0.0f, true,  false, "Lows ring as long"},
        {1.9f,   2.0f,     0.0f,   0.0f, true,  false, "Lows ring as long"},   // exactly 0.95 of the mids
        {1.89f,  2.0f,     0.0f,   0.0f, false, false, "Lows fade a little"},
        {1.4f,   2.0f,     0.0f,   0.0f, false, false, "Lows fade a little"},  // exactly 0.7 of the mids
        {1.39f,  2.0f,     0.0f,   0.0f, false, true,  "Lows fade before"},
        {0.0f,   2.0f,     0.0f,   0.0f, false, true,  "Lows fade before"},
        {1.0f,   0.0f,     0.0f,   0.0f, false, false, "Lows fade a little"},  // no mids to compare with
        {2.0f,   2.0f,    -6.0f,  -3.0f, true,  false, "Lows ring as long"},   // lows a little quieter still blur
        {2.0f,   2.0f,   -12.0f, -12.0f, true,  false, "Lows ring as long"},   // exactly 12 dB below: still there
        {2.0f,   2.0f,   -30.0f,  -8.0f, true,  false, "Lows ring as long"},   // one low band loud enough
        {2.0f,   2.0f,   -36.0f, -20.0f, false, false, "Lows fade a little"},  // LOW CUT took the lows away
        {2.0f,   2.0f,   -30.0f, -12.1f, false, false, "Lows fade a little"},
        {2.0f,   2.0f,  -100.0f,-100.0f, false, false, "Lows fade a little"},  // no low energy at all
        {1.0f,   2.0f,   -30.0f, -20.0f, false, true,  "Lows fade before"},    // clean stays clean
        {0.3f,   0.3f,     0.0f,   0.0f, true,  false, "Lows ring as long"},   // mids of 0.3 s linger
        {0.29f,  0.29f,    0.0f,   0.0f, false, false, "Lows fade a little"},  // shorter: nothing lingers
        {0.19f,  0.2f,     0.0f,   0.0f, false, false, "Lows fade a little"},
        {0.1f,   0.2f,     0.0f,   0.0f, false, true,  "Lows fade before"},
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.lows) + " / " + juce::String (c.mids) + " s, " + juce::String (c.level125) + " / " + juce::String (c.level250) + " dB");
        auto r = withLowsAndMids (c.lows, c.mids);
        r.bandLevelDb[0] = c.level125;
        r.bandLevelDb[1] = c.level250;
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

// The same rule on real measurements: what the balance curve shows and the verdict agree.
TEST (ToneView, VerdictCasesOfMeasuredReverbs)
{
    struct Case
    {
        float decay, lowcut, lowdamp;
        bool muddy;
    };
    // clang-format off
    const Case cases[] = {
        {3.0f,   40.0f,   0.0f, true},   // full lows ringing as long as the mids
        {8.0f,  150.0f,   0.0f, true},
        {3.0f, 1000.0f,   0.0f, false},  // LOW CUT at the top: the lows sit far below the mids
        {0.2f,  150.0f,   0.0f, false},  // the shortest DECAY: nothing lingers
        {3.0f,  150.0f, 100.0f, false},
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.decay) + " s, LOW CUT " + juce::String (c.lowcut) + " Hz, LOW DAMP " + juce::String (c.lowdamp));
        VerbSettings settings;
        settings.type = 1;
        settings.decay = c.decay;
        settings.lowcut = c.lowcut;
        settings.lowdamp = c.lowdamp / 100.0f;
        const auto r = measure (settings);
        ASSERT_TRUE (r.valid && r.full);
        const auto s = ToneView::summarise (r);
        EXPECT_EQ (s.muddy, c.muddy) << "lows " << s.lows << " s, mids " << s.mids << " s, 125 Hz " << r.bandLevelDb[0]
                                     << " dB, 250 Hz " << r.bandLevelDb[1] << " dB";
        const auto readout = ToneView::readoutFor (r);
        EXPECT_EQ (readout.verdict[0].colour == juce::Colour (0xffe0a13a), c.muddy);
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

// Measured while SHAPE was shown: the lows are unknown, not short, so there is no verdict yet.
TEST (ToneView, AResultWithoutTheToneAnalysisShowsOnlyTheMidsAndNoVerdict)
{
    VerbSettings settings;
    settings.lowdamp = 0.0f;
    settings.decay = 8.0f;
    const auto r = measure (settings, false);
    ASSERT_TRUE (r.valid);
    const auto readout = ToneView::readoutFor (r);
    EXPECT_EQ (readout.lows, "--");
    EXPECT_EQ (readout.highs, "--");
    EXPECT_EQ (readout.mids, GraphDrawing::formatSeconds (r.bandDecay[3]));
    EXPECT_EQ (readout.numVerdictBlocks, 0);
    EXPECT_EQ (readout.lowsColour, juce::Colours::white);
    const auto s = ToneView::summarise (r);
    EXPECT_FALSE (s.muddy || s.clean);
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
