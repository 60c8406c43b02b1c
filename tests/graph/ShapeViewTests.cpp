// What the SHAPE view draws, worked out without a window, from hand-made envelopes and from real
// measurements.
#include "GraphTestSupport.h"
#include "graph/GraphDrawing.h"
#include "graph/ShapeView.h"

using namespace GraphTest;

namespace
{
const juce::Rectangle<float> graphArea{2, 38, 538, 232};

VerbSettings settingsOf (int type, float decay, float predelay)
{
    VerbSettings s;
    s.type = type;
    s.decay = decay;
    s.predelay = predelay;
    return s;
}
} // namespace

TEST (ShapeView, EarlyWindowIsThePreDelayPlus120MsRoundedUpTo10Ms)
{
    struct Case
    {
        double predelayMs, windowSeconds, step;
    };
    // Predelay plus 120 ms, rounded up to 10 ms: 20.5 ms gives 140.5, so 0.15 s; 250 ms gives 0.37
    // s. The step grows with the window, to 0.1 s at 0.22 s and 0.2 s at 0.37 s.
    for (const auto& c : {Case{0.0, 0.12, 0.05}, Case{20.0, 0.14, 0.05}, Case{20.5, 0.15, 0.05}, Case{250.0, 0.37, 0.2}, Case{100.0, 0.22, 0.1}})
    {
        SCOPED_TRACE (c.predelayMs);
        const double window = ShapeView::earlyWindowSeconds (c.predelayMs);
        EXPECT_NEAR (window, c.windowSeconds, 1e-12);
        EXPECT_EQ (ShapeView::timeStepSeconds (window, true), c.step);
    }
}

TEST (ShapeView, TimeLabelsOfBothPanes)
{
    // With a 50 ms step the start pane labels in milliseconds, and zero is a bare "0".
    EXPECT_EQ (ShapeView::timeLabel (0.0, 0.05, true), "0");
    EXPECT_EQ (ShapeView::timeLabel (0.1, 0.05, true), "100 ms");
    // The decimals follow the step: a 0.2 s step gives one, a 0.25 s step two, and a 2 s step
    // none.
    EXPECT_EQ (ShapeView::timeLabel (0.4, 0.2, false), "0.4 s");
    EXPECT_EQ (ShapeView::timeLabel (0.5, 0.25, false), "0.50 s");
    EXPECT_EQ (ShapeView::timeLabel (4.0, 2.0, false), "4 s");
    EXPECT_EQ (ShapeView::timeStepSeconds (2.31, false), 0.5);
    // 5 s is the widest step offered, so a 40 s span still gets it.
    EXPECT_EQ (ShapeView::timeStepSeconds (40.0, false), 5.0); // none is wide enough
}

TEST (ShapeView, TailPeakIsTheFirstLoudestFrameWithTheMeanAroundIt)
{
    AnalysisResult r;
    r.valid = true;
    r.peakDb = 0.0f;
    r.lateEnvelope.assign (100, 0.0f);
    // Of two equal maxima, the earlier frame is taken as the peak.
    r.lateEnvelope[5] = 1.0f; // first of two equal maxima
    r.lateEnvelope[50] = 1.0f;
    const auto peak = ShapeView::tailPeak (r);
    EXPECT_EQ (peak.frame, 5);
    // Frames 0..15 (the span is cut at the start): one of 16 carries the power.
    EXPECT_NEAR (peak.levelDb, 10.0f * std::log10 (1.0f / 16.0f), 1e-4f);

    // A frame with zero power reads the -200 dB floor.
    EXPECT_EQ (ShapeView::frameLevelDb (r, 0.0), -200.0f);
    r.peakDb = -20.0f;
    // Levels are relative to peakDb: a power of 0.01 is -20 dB, and minus a peak of -20 dB that
    // gives 0.
    EXPECT_NEAR (ShapeView::frameLevelDb (r, 0.01), 0.0f, 1e-5f);
}

TEST (ShapeView, EarlySpanCountsFramesWithin40DbOfThePeak)
{
    AnalysisResult r;
    r.valid = r.hasEarly = true;
    r.peakDb = 0.0f;
    r.earlyEnvelope.assign (120, 1.0e-5f); // 50 dB down: not counted
    r.earlyEnvelope[3] = 2.0e-4f;          // 37 dB down
    r.earlyEnvelope[40] = 1.0f;
    r.earlyEnvelope[87] = 1.1e-4f; // 39.6 dB down
    r.earlyEnvelope[90] = 1.0e-4f; // exactly 40 dB down: not above
    // The span runs from the first to the last frame above -40 dB, each frame being one
    // millisecond.
    EXPECT_EQ (ShapeView::earlySpanText (r), "3-87 ms");

    // Every frame 60 dB down leaves nothing to count, so the span is dashes.
    r.earlyEnvelope.assign (120, 1.0e-6f);
    EXPECT_EQ (ShapeView::earlySpanText (r), "--");
    r.hasEarly = false;
    EXPECT_EQ (ShapeView::earlySpanText (r), "none");
    // An invalid result shows dashes even without an early part, so validity is checked before
    // hasEarly.
    r.valid = false;
    EXPECT_EQ (ShapeView::earlySpanText (r), "--");

    // Frame 1 rises from 0 and is not followed by anything larger. Frame 2 repeats 2 without a
    // rise, so it is not a peak.
    const std::vector<float> env{0.0f, 2.0f, 2.0f, 1.0f, 3.0f};
    EXPECT_TRUE (ShapeView::isEarlyPeak (env, 1)); // rises into it, the next is not larger
    EXPECT_FALSE (ShapeView::isEarlyPeak (env, 2));
    EXPECT_TRUE (ShapeView::isEarlyPeak (env, 4)); // the frame after the last counts as 0
}

TEST (ShapeView, RealRoomHallAndPlateMeasurements)
{
    struct Case
    {
        int type;
        bool early;
    };
    // Types 0 and 1 are expected to have early reflections and type 2 none.
    for (const auto& c : {Case{0, true}, Case{1, true}, Case{2, false}})
    {
        SCOPED_TRACE (c.type);
        const auto r = measure (settingsOf (c.type, 1.8f, 20.0f), false);
        ASSERT_TRUE (r.valid);
        const auto l = ShapeView::layoutFor (graphArea);
        const auto readout = ShapeView::readoutFor (r, 1.8f, 20.0f);
        // The measured decay shown is band 3's.
        EXPECT_EQ (readout.measured, GraphDrawing::formatSeconds (r.bandDecay[3]));

        const auto lines = ShapeView::earlyLines (r, l.startPane, ShapeView::earlyWindowSeconds (20.0));
        if (c.early)
        {
            EXPECT_TRUE (readout.early.endsWith (" ms")) << readout.early;
            ASSERT_FALSE (lines.empty());
            // Reflections arrive after the pre-delay, inside the start pane.
            EXPECT_GT (lines.front().x, l.startPane.getX() + 0.02f / 0.14f * l.startPane.getWidth() - 2.0f);
            EXPECT_LT (lines.back().x, l.startPane.getRight());
        }
        else
        {
            EXPECT_EQ (readout.early, "none");
            EXPECT_TRUE (lines.empty());
        }

        // The tail has one column per pixel, and the pre-delay columns are silent.
        const auto columns = ShapeView::tailColumns (r, l.wholePane, r.lengthSeconds);
        EXPECT_EQ (columns.size(), (size_t) l.wholePane.getWidth());
        // The first column falls within the 20 ms pre-delay, before any sound, so it must be at
        // least 66 dB down.
        EXPECT_LE (columns.front().levelDb, -66.0f);
        float loudest = -200.0f;
        for (const auto& column : columns)
            loudest = std::max (loudest, column.levelDb);
        EXPECT_GT (loudest, -12.0f);
    }
}

TEST (ShapeView, DecayLineEndsAtItsMarkerOrSaysItRunsOffTheEdge)
{
    const auto l = ShapeView::layoutFor (graphArea);
    const auto shortDecay = measure (settingsOf (1, 1.8f, 20.0f), false);
    const auto inside = ShapeView::decayLineFor (l, shortDecay);
    ASSERT_TRUE (inside.endsInside);
    EXPECT_EQ (inside.caption, "DECAY 1.80 s");
    EXPECT_EQ (inside.subCaption, "to -60 dB");
    EXPECT_FLOAT_EQ (inside.line.getEndX(), inside.endMarker.x);
    const auto peak = ShapeView::tailPeak (shortDecay);
    // The marker sits 60 dB below the tail's peak level.
    EXPECT_FLOAT_EQ (inside.endMarker.y, ShapeView::levelY (l, peak.levelDb - 60.0f));
    // The caption box ends 6 pixels left of the marker.
    EXPECT_FLOAT_EQ (inside.captionBox.getRight(), inside.endMarker.x - 6.0f);

    // 15 s of decay render only 12 s: the line stops at the right edge, at the level reached there.
    const auto longDecay = measure (settingsOf (2, 15.0f, 250.0f), false);
    ASSERT_DOUBLE_EQ (longDecay.lengthSeconds, 12.0);
    const auto off = ShapeView::decayLineFor (l, longDecay);
    EXPECT_FALSE (off.endsInside);
    EXPECT_EQ (off.caption, "DECAY 15.0 s  >");
    EXPECT_EQ (off.subCaption, "to -60 dB (off the right edge)");
    EXPECT_FLOAT_EQ (off.line.getEndX(), l.wholePane.getRight());
    const auto offPeak = ShapeView::tailPeak (longDecay);
    // Frames are milliseconds, so the level falls 60 dB over 15 s from the peak. For example, a
    // peak at frame 300 gives (12 - 0.3) / 15 = 0.78, which is 46.8 dB below the peak at the edge.
    const float reached = offPeak.levelDb - 60.0f * (float) ((12.0 - offPeak.frame * 0.001) / 15.0);
    EXPECT_NEAR (off.line.getEndY(), ShapeView::levelY (l, reached), 1e-3f);
    // With no marker, both captions align 4 pixels in from the pane's right edge.
    EXPECT_FLOAT_EQ (off.captionBox.getRight(), l.wholePane.getRight() - 4.0f);
    EXPECT_FLOAT_EQ (off.subCaptionBox.getRight(), l.wholePane.getRight() - 4.0f);
}

TEST (ShapeView, PreDelayBracketCollapsesAtZeroAndMovesItsCaptionWhenCrowded)
{
    const auto l = ShapeView::layoutFor (graphArea);
    AnalysisResult r;
    r.settings.predelay = 0.0f;
    // At zero pre-delay the bracket is 1 pixel wide, and the caption fits beside it, 5 pixels
    // right of the tick.
    auto b = ShapeView::preDelayBracketFor (l, r, 90.0f);
    EXPECT_EQ (b.caption, "PRE-DELAY 0 ms");
    EXPECT_FLOAT_EQ (b.right, b.left + 1.0f);
    EXPECT_TRUE (b.besideBracket);
    EXPECT_FLOAT_EQ (b.textBox.getX(), b.tickX + 5.0f);

    r.settings.predelay = 250.0f; // the bracket reaches 2/3 of the pane: no room to its right
    b = ShapeView::preDelayBracketFor (l, r, 90.0f);
    EXPECT_FALSE (b.besideBracket);
    // The tick is at 0.25 s of the 0.37 s early window.
    EXPECT_NEAR (b.tickX, l.startPane.getX() + 0.25f / 0.37f * l.startPane.getWidth(), 1e-3f);
    // The patch is 8 pixels wider than the 90-pixel caption width passed in, centred under the
    // bracket.
    EXPECT_FLOAT_EQ (b.patch.getWidth(), 98.0f);
    EXPECT_FLOAT_EQ (b.patch.getCentreX(), (b.left + b.tickX) / 2.0f);
    // It covers the label row, but not the header's separator two pixels above it.
    EXPECT_FLOAT_EQ (b.patch.getY(), l.labelRowTop - 1.0f);
    EXPECT_FLOAT_EQ (b.patch.getBottom(), l.labelRowTop + l.labelRowHeight);
}

TEST (ShapeView, BeforeAnyResultTheReadoutShowsTheLiveSettingsAndDashes)
{
    const AnalysisResult none;
    const auto readout = ShapeView::readoutFor (none, 2.5f, 37.6f);
    EXPECT_EQ (readout.decay, "2.50 s");
    EXPECT_EQ (readout.measured, "--");
    // 37.6 ms rounds to "38 ms", and 2.5 s is shown with two decimals.
    EXPECT_EQ (readout.preDelay, "38 ms");
    EXPECT_EQ (readout.early, "--");
    // A 119-pixel-wide area is too narrow, so the layout says nothing is drawn.
    EXPECT_FALSE (ShapeView::layoutFor ({2, 38, 119, 232}).drawn);
}
