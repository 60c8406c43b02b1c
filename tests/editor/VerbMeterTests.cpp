/*
 * Exercises VerbMeter by setting fixed input levels and calling tick() step by step, with no audio
 * thread involved. The tests check the repaint flags and areas each tick returns, the dB readouts
 * and how long they hold, freezing while hidden, the cached background layer, bar fill and colour,
 * mono pairing and screen reader text. MeterRig builds one meter with its levels and is also
 * reused per scene outside any fixture. The partial-repaint test paints only the areas each tick
 * asks for into one kept picture, then compares it with a fresh render after every tick.
 */
#include "EditorTestSupport.h"
#include "editor/VerbLookAndFeel.h"
#include "editor/VerbMeter.h"
#include "plugin/VelmorVerbAudioProcessor.h"

namespace
{
// 20 * log10 (0.25118864) is -12.0 dB, which is why the readouts below show "-12.0".
constexpr float minus12Db = 0.25118864f;

struct MeterRig
{
    VerbLookAndFeel look; // the editor's face for the numbers and captions
    // Declared before `meter` so it is built first and outlives it, since the meter is constructed
    // from it.
    EditorTest::FixedLevels levels;
    VerbMeter meter{levels};

    MeterRig()
    {
        // The meter's size, 110 x 272, which the bar geometry quoted in the fill test comes from.
        meter.setBounds (0, 0, 110, 272);
        // Set visible because a hidden meter stands still and would ask for no repaints (see
        // StandsStillWhileNotOnScreen).
        meter.setVisible (true);
    }

    // Advances the meter `count` ticks and discards what each tick asks to repaint.
    void ticks (int count)
    {
        for (int i = 0; i < count; ++i)
            meter.tick();
    }

    // Colour in the middle of bar `i` at height y of the picture.
    static juce::Colour barPixel (const juce::Image& image, const VerbMeter& m, size_t i, float y, float scale = 1.0f)
    {
        // Coordinates are in the meter's own units, so they are multiplied by `scale` to hit the
        // right pixel of a picture rendered at that scale.
        return image.getPixelAt ((int) (m.getLayout().barRects[i].getCentreX() * scale), (int) (y * scale));
    }
};

// Joins the gtest fixture to the rig so TEST_F bodies can reach `meter` and `levels` directly.
struct MeterFixture : testing::Test, MeterRig
{
};

// Compares only the two flags of a Repaint and ignores its areas.
bool same (const VerbMeter::Repaint& r, bool bars, bool numbers) { return r.bars == bars && r.numbers == numbers; }

/** Pixels more than `tolerance` steps apart in any channel. */
int differingPixels (const juce::Image& a, const juce::Image& b, int tolerance = 0)
{
    // Walks the size of `a` only, so `b` must be at least as large.
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            // The largest gap over all four channels, so a pixel counts once however many channels
            // differ.
            const auto apart = std::max ({std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()),
                                          std::abs (p.getAlpha() - q.getAlpha())});
            differing += apart > tolerance ? 1 : 0;
        }
    return differing;
}
} // namespace

TEST_F (MeterFixture, RepaintsOnlyWhenADrawnPositionOrANumberChanges)
{
    // A fresh meter has drawn nothing yet, so even silence asks for bars and numbers on the first
    // tick.
    EXPECT_TRUE (same (meter.tick(), true, true)); // the first tick draws the silent state
    EXPECT_TRUE (same (meter.tick(), false, false));

    levels.setAll (minus12Db);
    EXPECT_TRUE (same (meter.tick(), true, true));
    EXPECT_TRUE (same (meter.tick(), false, false)); // a steady level: nothing to draw
    // Fifty more ticks at the same level still change nothing that is drawn.
    ticks (50);
    EXPECT_TRUE (same (meter.tick(), false, false));

    levels.setAll (minus12Db * 0.9999f); // 0.001 dB lower: no half pixel moves, the number holds
    EXPECT_TRUE (same (meter.tick(), false, false));

    levels.setAll (0.0f); // the bars fall, the held number stays
    // The bars follow the level down, while the readout keeps its held maximum, so only the bars
    // repaint.
    EXPECT_TRUE (same (meter.tick(), true, false));
}

TEST_F (MeterFixture, NumbersReadMinusInfUntilTheFirstAudibleLevelThenShowANewMaximumAtOnce)
{
    ticks (5);
    EXPECT_EQ (MeterModel::readoutText (meter.getInputReadout()), "-inf");
    EXPECT_EQ (meter.describeLevels(), "IN silent, OUT silent");

    // Input is channels 0 and 1 and output is channels 2 and 3, and each readout shows the louder
    // channel of its pair: the input reads -12 dB because channel 1 is silent, and the output
    // reads -6 dB from 0.5 on both channels.
    levels.linear = {minus12Db, 0.0f, 0.5f, 0.5f};
    meter.tick();
    EXPECT_EQ (MeterModel::readoutText (meter.getInputReadout()), "-12.0");
    EXPECT_EQ (MeterModel::readoutText (meter.getOutputReadout()), "-6.0");
    EXPECT_EQ (meter.describeLevels(), "IN -12.0 dB, OUT -6.0 dB");

    levels.setAll (0.0f);
    // Thirty ticks of silence are not enough to release the held input readout.
    ticks (30);
    EXPECT_EQ (MeterModel::readoutText (meter.getInputReadout()), "-12.0"); // held
}

TEST_F (MeterFixture, StandsStillWhileNotOnScreen)
{
    levels.setAll (1.0f);
    meter.tick();
    meter.setVisible (false);
    levels.setAll (0.0f);

    // While hidden, the tick asks for nothing and the ballistics keep their 0 dB value instead of
    // falling.
    EXPECT_TRUE (same (meter.tick(), false, false));
    EXPECT_EQ (meter.getBallistics().levelDb[0], 0.0f);

    meter.setVisible (true); // resumes from the frozen values
    meter.tick();
    // The first tick after showing the meter again falls 20 dB from the frozen 0 dB, not from a
    // level reached while hidden.
    EXPECT_NEAR (meter.getBallistics().levelDb[0], -20.0f, 1.0e-4f);
}

TEST_F (MeterFixture, RepaintOfAnUnchangedMeterOnlyBlitsTheCachedBackground)
{
    levels.setAll (minus12Db);
    meter.tick();
    const auto first = EditorTest::render (meter);
    // The background layer is rendered once, on the first paint.
    EXPECT_EQ (meter.getBackgroundLayer().getRenderCount(), 1);

    const auto second = EditorTest::render (meter);
    EXPECT_EQ (meter.getBackgroundLayer().getRenderCount(), 1);
    // Sampling every third pixel in both directions keeps the comparison quick while still
    // covering the whole picture.
    for (int y = 0; y < first.getHeight(); y += 3)
        for (int x = 0; x < first.getWidth(); x += 3)
            ASSERT_EQ (first.getPixelAt (x, y), second.getPixelAt (x, y)) << x << ", " << y;

    meter.setSize (110, 200); // a new size needs a new picture
    EditorTest::render (meter);
    EXPECT_EQ (meter.getBackgroundLayer().getRenderCount(), 2);
}

TEST_F (MeterFixture, BarsFillFromTheBottomToTheirLevel)
{
    const auto slot = juce::Colour (0xFF14161A);
    const auto& bar = meter.getLayout().barRects[0]; // y 22, height 226

    levels.setAll (1.0f); // 0 dB: top at 22 + 226 * 6 / 54 = 47.1
    meter.tick();
    auto image = EditorTest::render (meter);
    // Row 44 lies above the computed top at 47.1, so it shows the empty slot; row 50 lies below
    // it, so it is filled.
    EXPECT_EQ (barPixel (image, meter, 0, 44.0f), slot);
    EXPECT_NE (barPixel (image, meter, 0, 50.0f), slot);
    EXPECT_NE (barPixel (image, meter, 0, bar.getBottom() - 2.0f), slot);

    levels.setAll (2.0f); // +6 dB: the whole bar, red at the top
    meter.tick();
    image = EditorTest::render (meter);
    const auto top = barPixel (image, meter, 0, 24.0f);
    EXPECT_GT (top.getRed(), 200);
    EXPECT_LT (top.getGreen(), 120);
    const auto bottom = barPixel (image, meter, 0, bar.getBottom() - 3.0f);
    EXPECT_GT (bottom.getGreen(), bottom.getRed()); // green at the bottom

    levels.setAll (0.0039f); // below -48 dB: the bar is gone once it has fallen
    for (int i = 0; i < 30; ++i)
        meter.tick();
    // Thirty ticks are given so the falling bar can reach the silent floor; it does not vanish at
    // once.
    EXPECT_TRUE (MeterModel::isSilent (meter.getBallistics().levelDb[0]));
}

TEST (VerbMeterWithProcessor, MonoProcessorShowsTheSameLevelOnBothBarsOfAPair)
{
    VelmorVerbAudioProcessor processor;
    // A mono in and mono out layout, so the meter has to pair the single channel itself.
    ASSERT_TRUE (processor.setBusesLayout ({{juce::AudioChannelSet::mono()}, {juce::AudioChannelSet::mono()}}));
    processor.prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> buffer (1, 256);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample (0, i, 0.5f * std::sin (0.05f * (float) i));
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    VerbMeter meter (processor);
    meter.setBounds (0, 0, 110, 272);
    meter.setVisible (true);
    meter.tick();

    const auto& b = meter.getBallistics();
    EXPECT_NEAR (b.levelDb[0], MeterModel::levelToDb (0.5f), 0.05f);
    // Each pair shows one value twice, and four bars are still laid out for a mono processor.
    EXPECT_EQ (b.levelDb[0], b.levelDb[1]);
    EXPECT_EQ (b.levelDb[2], b.levelDb[3]);
    EXPECT_EQ (meter.getLayout().barRects.size(), 4u);
}

TEST (VerbMeterPictures, SilenceMinus12ClippingAndHeldPeaksAtScaleOneAndTwo)
{
    struct Scene
    {
        const char* name;
        std::function<void (MeterRig&)> play;
    };
    const Scene scenes[] = {
        {"silence", [] (MeterRig& f)
         { f.ticks (3); }},
        {"minus12", [] (MeterRig& f)
         { f.levels.setAll (minus12Db); f.ticks (3); }},
        {"clipping", [] (MeterRig& f)
         { f.levels.linear = {1.4f, 1.1f, 2.0f, 1.0f}; f.ticks (3); }},
        {"held-peaks", [] (MeterRig& f)
         {
             f.levels.linear = {0.9f, 0.7f, 0.5f, 0.35f};
             f.ticks (2);
             f.levels.linear = {0.1f, 0.08f, 0.06f, 0.05f};
             f.ticks (8); // bars down, peak lines held above them
         }},
    };

    for (auto& scene : scenes)
    {
        // A fresh rig per scene, so no state carries over from one scene into the next scene's
        // pictures.
        MeterRig rig;
        scene.play (rig);
        for (auto scale : {1.0f, 2.0f})
        {
            const auto image = EditorTest::render (rig.meter, scale);
            // Pixel (0, 0) lies outside the panel, and it must be this opaque colour at both
            // scales.
            EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (0xFF0C0F16)); // opaque corner outside the panel
            EditorTest::savePicture (image, juce::String ("meter-") + scene.name + "-x" + juce::String ((int) scale));
        }
    }
}

TEST (VerbMeterRepaints, FinerDisplaysSeeSmallerMoves)
{
    // The same slow settling of the bars, once at scale 1 and once inside a 3x transform: the
    // magnified meter repaints for moves the plain one cannot show.
    const auto barRepaints = [] (float scale)
    {
        EditorTest::FixedLevels levels;
        juce::Component window;
        VerbMeter meter (levels);
        window.setBounds (0, 0, 400, 900);
        window.setVisible (true);
        window.addAndMakeVisible (meter);
        meter.setBounds (0, 0, 110, 272);
        // A transformed component is drawn larger on screen, so the meter can show smaller moves
        // and should ask for more bar repaints.
        meter.setTransform (juce::AffineTransform::scale (scale));

        levels.setAll (minus12Db);
        meter.tick();
        levels.setAll (minus12Db * 0.944f); // half a dB lower: the bars glide down, the peaks hold
        int count = 0;
        // Only ticks that ask for bar repaints are counted, over 25 ticks of the half-dB glide.
        for (int i = 0; i < 25; ++i)
            count += meter.tick().bars ? 1 : 0;
        return count;
    };

    const auto plain = barRepaints (1.0f);
    EXPECT_GT (plain, 3);
    // At 3x, moves below the plain meter's resolution become visible, so the count must be
    // strictly higher.
    EXPECT_GT (barRepaints (3.0f), plain);
}

TEST (VerbMeterRepaints, OnlyTheRowsThatMovedAreRepaintedAndThePictureStaysWhole)
{
    // Levels that jump, fall, fall silent and come back, as music does, then silence until every
    // bar and peak line is gone. Each tick, only the areas it asked for are painted into a picture,
    // as the window does; the picture must equal a fresh one after every tick, at the editor's
    // scales.
    for (const float scale : {1.0f, 0.85f, 2.0f})
    {
        SCOPED_TRACE (scale);
        EditorTest::FixedLevels levels;
        VerbLookAndFeel look;
        juce::Component window;
        VerbMeter meter (levels);
        window.setBounds (0, 0, 400, 900);
        window.setVisible (true);
        window.setLookAndFeel (&look);
        window.addAndMakeVisible (meter);
        meter.setBounds (0, 0, 110, 272);
        meter.setTransform (juce::AffineTransform::scale (scale));

        auto built = EditorTest::render (meter, scale);
        // Fixed seed 7, so every run plays the same level sequence and a failure names a tick that
        // can be reproduced.
        juce::Random random (7);
        int partialTicks = 0;
        double paintedShare = 0.0;
        const auto barArea = meter.getLayout().barArea.getSmallestIntegerContainer();

        const auto allSilent = [&meter]
        {
            const auto& b = meter.getBallistics();
            return std::all_of (b.levelDb.begin(), b.levelDb.end(), MeterModel::isSilent) && std::all_of (b.peakDb.begin(), b.peakDb.end(), MeterModel::isSilent);
        };

        // At least 300 ticks of random levels, then silence until every bar and peak line has
        // gone, capped at 2000 ticks.
        for (int tick = 0; tick < 2000 && (tick < 300 || !allSilent()); ++tick)
        {
            // Each channel changes on about one tick in eight; a change goes silent one time in
            // three, otherwise to a random level between -50 and +3 dB.
            for (auto& level : levels.linear)
                if (tick >= 300)
                    level = 0.0f;
                else if (random.nextInt (8) == 0)
                    level = random.nextInt (3) == 0 ? 0.0f : juce::Decibels::decibelsToGain (-50.0f + 53.0f * random.nextFloat());

            const auto asked = meter.tick();
            if (asked.areas.isEmpty())
                continue;

            juce::RectangleList<int> physical;
            for (const auto& area : asked.areas)
                physical.add (area.toFloat().transformedBy (juce::AffineTransform::scale (scale)).getSmallestIntegerContainer());
            {
                juce::Graphics g (built);
                g.reduceClipRegion (physical);
                g.addTransform (juce::AffineTransform::scale (scale));
                // Painting with the clip set leaves pixels outside the asked areas as they were,
                // so a region the meter failed to ask for would show up as a difference.
                meter.paintEntireComponent (g, true);
            }

            // A tolerance of 2 steps per channel allows small rounding differences between the
            // partial paint and the fresh render.
            ASSERT_EQ (differingPixels (built, EditorTest::render (meter, scale), 2), 0) << "tick " << tick;

            // Tick 0 is skipped because the first tick redraws everything, which would skew the
            // average share.
            if (tick > 0 && asked.bars)
            {
                ++partialTicks;
                int painted = 0;
                for (const auto& area : asked.areas)
                {
                    const auto inBars = area.getIntersection (barArea);
                    painted += inBars.getWidth() * inBars.getHeight();
                }
                // The share of the bar area this tick repainted; for example, one 10 x 20 area
                // inside a 100 x 200 bar area adds 0.01.
                paintedShare += (double) painted / (double) (barArea.getWidth() * barArea.getHeight());
            }

        }

        ASSERT_TRUE (allSilent());
        EXPECT_EQ (differingPixels (built, EditorTest::render (meter, scale), 2), 0);
        EditorTest::savePicture (built, "meter-after-partial-repaints-x" + juce::String (scale));

        // The bars' moving rows, not the whole bar area, on a typical tick.
        ASSERT_GT (partialTicks, 100);
        EXPECT_LT (paintedShare / partialTicks, 0.5);
        // Detaches the look-and-feel from the window before the loop's locals are destroyed.
        window.setLookAndFeel (nullptr);
    }
}

TEST_F (MeterFixture, ScreenReadersHearTheLevels)
{
    EXPECT_EQ (meter.getTitle(), "Level meter");
    // The input pair is 0.5 and 0.25, so -6.0 dB from the louder one; the output pair is silent.
    levels.linear = {0.5f, 0.25f, 0.0f, 0.0f};
    meter.tick();

    const auto handler = meter.createAccessibilityHandler();
    ASSERT_NE (handler->getValueInterface(), nullptr);
    EXPECT_TRUE (handler->getValueInterface()->isReadOnly());
    EXPECT_EQ (handler->getValueInterface()->getCurrentValueAsString(), "IN -6.0 dB, OUT silent");
}
