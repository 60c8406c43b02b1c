/*
 * Tests the knob, label, toggle and popup-menu drawing of VerbLookAndFeel against the pure numbers
 * of LookGeometry. Geometry tests call LookGeometry directly and check radii, angles and
 * rectangles. Drawing tests render real JUCE components through the look and read back pixels:
 * ring colours, pointer position, ink left outside the declared ink bounds, and alpha. KnobPicture
 * and the helpers ringPixels, inkOutside and pixelsApart turn a rendered image into counts the
 * assertions compare. Every test that sets the look on a component clears it again before the look
 * goes out of scope.
 */
#include "EditorTestSupport.h"
#include "editor/KnobSlider.h"
#include "editor/LookGeometry.h"
#include "editor/VerbLookAndFeel.h"
#include "plugin/VelmorVerbAudioProcessor.h"

namespace
{
// Ring pixels are told apart only by colour: mixPink is the fill given to every knob here, and
// trackGrey is the colour of the part of the track the value has not reached.
constexpr float pi = juce::MathConstants<float>::pi;
constexpr juce::uint32 mixPink = 0xFFE9608E;
constexpr juce::uint32 trackGrey = 0xFF31363F;

// Holds a look and a slider together so one expression yields a knob drawn at a given value and
// size, with the fill colour the drawing tests look for.
struct KnobPicture
{
    VerbLookAndFeel look;
    // No text box, so the rotary drawing gets the whole bounds; the 89 x 76 default yields the
    // centre (44.5, 38) and arc radius 33 that ringPixels searches.
    juce::Slider slider{juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox};

    KnobPicture (double value, int width = 89, int height = 76)
    {
        slider.setLookAndFeel (&look);
        // With a 0..1 range the value equals the proportion LookGeometry::knob takes. JUCE's
        // default rotary angles, 1.2 pi to 2.8 pi, are the ones passed to the geometry below.
        slider.setRange (0.0, 1.0);
        slider.setValue (value, juce::dontSendNotification);
        slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (mixPink));
        slider.setBounds (0, 0, width, height);
    }
    // The slider, declared after the look, is destroyed first; detaching it here leaves no
    // component pointing at the look.
    ~KnobPicture() { slider.setLookAndFeel (nullptr); }
};
} // namespace

TEST (KnobGeometry, KnobOfTheEditorsSize)
{
    // The angle runs from start to end in proportion to the value: 1.2 pi + 0.5 * 1.6 pi = 2 pi,
    // which is straight up.
    const auto k = LookGeometry::knob (0, 0, 89, 76, 0.5f, 1.2f * pi, 2.8f * pi);

    EXPECT_FLOAT_EQ (k.outerRadius, 35.0f);
    EXPECT_FLOAT_EQ (k.arcRadius, 33.0f);
    EXPECT_FLOAT_EQ (k.bodyRadius, 29.0f);
    // The centre is the middle of the bounds: 89 / 2 = 44.5 and 76 / 2 = 38.
    EXPECT_EQ (k.centre, (juce::Point<float>{44.5f, 38.0f}));
    EXPECT_FLOAT_EQ (k.angle, 2.0f * pi);

    // The pointer rectangle is given upright around the origin, before any rotation to the knob's
    // angle, so its horizontal centre is 0.
    const auto pointer = k.pointerUpright();
    EXPECT_FLOAT_EQ (pointer.getHeight(), 15.95f);
    EXPECT_FLOAT_EQ (pointer.getY(), -k.bodyRadius + 3.0f); // starts 3 px inside the body's top
    EXPECT_FLOAT_EQ (pointer.getCentreX(), 0.0f);
    // A 57 px square centred on (44.5, 38): 44.5 - 28.5 = 16 and 38 - 28.5 = 9.5.
    EXPECT_EQ (k.rim(), (juce::Rectangle<float>{16.0f, 9.5f, 57.0f, 57.0f}));
}

TEST (KnobGeometry, OffsetAndDegenerateBounds)
{
    // The bounds' origin only shifts the centre: (10 + 44.5, 20 + 38). A value of 0 leaves the
    // angle at the start angle.
    const auto moved = LookGeometry::knob (10, 20, 89, 76, 0.0f, 1.2f * pi, 2.8f * pi);
    EXPECT_EQ (moved.centre, (juce::Point<float>{54.5f, 58.0f}));
    EXPECT_FLOAT_EQ (moved.angle, 1.2f * pi);

    // A 4 x 4 box is smaller than the knob's margins, so the radii bottom out at zero instead of
    // going negative.
    const auto tiny = LookGeometry::knob (0, 0, 4, 4, 1.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ (tiny.outerRadius, 0.0f);
    EXPECT_EQ (tiny.rim().getWidth(), 0.0f); // never a negative size
}

// Pixels of `colour` on the ring of the arcs (radius 33 +- 2.5 round (44.5, 38)).
int ringPixels (const juce::Image& image, juce::uint32 colour)
{
    // Each pixel is judged at its centre (x + 0.5, y + 0.5). It counts only when that centre lies
    // within 2.5 px of radius 33 around the default knob's centre. It must also be a one-pixel
    // area that countPixels reports as matching `colour` with the 6 it is given.
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto distance = juce::Point<float> ((float) x + 0.5f, (float) y + 0.5f).getDistanceFrom ({44.5f, 38.0f});
            if (std::abs (distance - 33.0f) < 2.5f && EditorTest::countPixels (image, juce::Colour (colour), 6, {x, y, 1, 1}) == 1)
                ++count;
        }
    return count;
}

TEST (KnobDrawing, ValueArcCoversNothingAtTheMinimumAndTheWholeTrackAtTheMaximum)
{
    // Three knobs at the ends and the middle of the range. The empty track's pixel count at the
    // minimum is the yardstick for the other two.
    KnobPicture atMin (0.0), atMax (1.0), half (0.5);
    const auto minImage = EditorTest::render (atMin.slider);
    const auto maxImage = EditorTest::render (atMax.slider);
    const auto halfImage = EditorTest::render (half.slider);

    // The whole image is searched, not just the ring, so even a stray round cap at the start angle
    // would fail.
    EXPECT_EQ (EditorTest::countPixels (minImage, juce::Colour (mixPink), 60), 0); // not even a round cap
    const auto track = ringPixels (minImage, trackGrey);
    EXPECT_GT (track, 200);

    // At the maximum the fill covers the grey track completely. Its pink ring pixels match the
    // grey count within a tenth, which allows for antialiased edges.
    EXPECT_EQ (ringPixels (maxImage, trackGrey), 0);
    EXPECT_NEAR (ringPixels (maxImage, mixPink), track, track / 10);

    EXPECT_NEAR (ringPixels (halfImage, mixPink), track / 2, track / 10);
    EXPECT_NEAR (ringPixels (halfImage, trackGrey), track / 2, track / 10);
}

TEST (KnobDrawing, PointerTurnsClockwiseFromTheStartAngle)
{
    // Half way the pointer stands upright; a quarter of the way it points left, at three
    // quarters right (angle 0 is up, angles grow clockwise).
    const auto whiteAt = [] (double value, int x, int y)
    {
        // A fresh knob is rendered for each value. The pixel counts as part of the white pointer
        // when its brightness exceeds 0.9.
        KnobPicture knob (value);
        return EditorTest::render (knob.slider).getPixelAt (x, y).getBrightness() > 0.9f;
    };

    // (44, 18) lies 20 px above the centre (44.5, 38). The upright pointer spans y = -26 to about
    // -10 from the centre, so it covers that point.
    EXPECT_TRUE (whiteAt (0.5, 44, 18));
    EXPECT_FALSE (whiteAt (0.5, 24, 38));
    // 0.3 / 1.6 = 0.1875 gives 1.2 pi + 0.1875 * 1.6 pi = 1.5 pi. (24, 38) lies about 20 px left
    // of the centre, level with it.
    EXPECT_TRUE (whiteAt (0.0 + 0.3 / 1.6, 24, 38)); // angle 1.5 pi: pointing left
    EXPECT_TRUE (whiteAt (1.0 - 0.3 / 1.6, 64, 38)); // angle 2.5 pi: pointing right
    EXPECT_FALSE (whiteAt (1.0 - 0.3 / 1.6, 24, 38));
}

namespace
{
/** Pixels of `image`, drawn at `scale`, that are not transparent although they lie outside
    `bounds` (in the drawn component's own coordinates); -1 when nothing at all was drawn. */
int inkOutside (const juce::Image& image, float scale, juce::Rectangle<float> bounds)
{
    // The bounds are scaled into image pixels and widened to whole pixels, so a partly covered
    // edge pixel still counts as allowed.
    const auto allowed = bounds.transformedBy (juce::AffineTransform::scale (scale)).getSmallestIntegerContainer();
    int inked = 0, outside = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                ++inked;
                outside += allowed.contains (x, y) ? 0 : 1;
            }
    // Returning -1 for a blank image makes the callers' comparison with 0 fail, so drawing nothing
    // cannot pass as drawing inside the bounds.
    return inked > 0 ? outside : -1;
}
/** Pixels of two pictures that differ by more than two steps in any channel. */
int pixelsApart (const juce::Image& a, const juce::Image& b)
{
    int apart = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            // A pixel counts once, however many of its four channels differ, when the largest
            // channel difference exceeds 2.
            apart += std::max ({std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()),
                                std::abs (p.getAlpha() - q.getAlpha())}) > 2 ? 1 : 0;
        }
    return apart;
}
} // namespace

TEST (KnobDrawing, EveryPixelTheKnobTouchesLiesInsideItsInkBounds)
{
    // A repaint that misses the ink bounds skips the knob: a pixel drawn outside them would be
    // left stale. Sizes of the editor's knobs, a small and a wide one, at the scales users pick.
    struct Case
    {
        int width, height;
    };
    // Four knob sizes, three values and four scales give 48 renders. Each is checked against the
    // bounds LookGeometry reports for the same size, value and JUCE default angles.
    for (const auto c : {Case{89, 76}, Case{90, 104}, Case{30, 30}, Case{200, 100}})
        for (const double value : {0.0, 0.37, 1.0})
            for (const float scale : {0.85f, 1.0f, 1.5f, 2.0f})
            {
                KnobPicture knob (value, c.width, c.height);
                const auto geometry = LookGeometry::knob (0, 0, c.width, c.height, (float) value, 1.2f * pi, 2.8f * pi);
                const auto image = EditorTest::render (knob.slider, scale);
                // The streamed sizes, value and scale name the failing combination, since one
                // assertion covers all 48.
                EXPECT_EQ (inkOutside (image, scale, geometry.inkBounds()), 0)
                    << c.width << " x " << c.height << ", value " << value << ", scale " << scale;
            }
}

TEST (KnobDrawing, TheCachedPartsOverAFlatBackdropDrawTheSamePixels)
{
    // The editor's knobs sit on a flat panel and keep their unmoving parts as a picture over it:
    // every pixel must come out as when the whole knob is drawn, at each scale, sub-pixel
    // position and value, on the first paint and on later ones that reuse the picture. As for
    // any cached picture, the renderer may round an edge pixel up to two steps apart when it
    // draws the same shape from another origin.
    const juce::Colour panel (0xFF161B26);
    // A parent that only fills itself with one colour, the same colour later given to the knob as
    // its backdrop, so the cached picture sits over exactly what lies behind it.
    struct Panel : juce::Component
    {
        juce::Colour colour;
        void paint (juce::Graphics& g) override { g.fillAll (colour); }
    };

    VerbLookAndFeel look;
    Panel parent;
    parent.colour = panel;
    // The parent carries the look; the knob picks it up through the component hierarchy once it is
    // added as a child.
    parent.setBounds (0, 0, 200, 120);
    parent.setLookAndFeel (&look);
    KnobSlider knob;
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    knob.setRange (0.0, 1.0);
    knob.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (mixPink));
    parent.addAndMakeVisible (knob);

    int compared = 0;
    for (const float scale : {0.85f, 1.0f, 1.5f, 2.0f})
        for (const int x : {3, 4, 7})
        {
            // At x = 3, 4 and 7 and the fractional scales, the knob's origin lands on different
            // sub-pixel positions; for example 3 * 0.85 = 2.55.
            knob.setBounds (x, 5, 89, 76);
            for (const double value : {0.0, 0.37, 1.0})
            {
                SCOPED_TRACE (juce::String (scale) + " x " + juce::String (x) + " value " + juce::String (value));
                knob.setValue (value, juce::dontSendNotification);
                // Without a backdrop the whole knob is drawn directly; this image is the
                // reference.
                knob.setBackdrop (std::nullopt);
                const auto whole = EditorTest::render (parent, scale);

                knob.setBackdrop (panel);
                // The static layer's render count is taken before the first backdrop paint. The
                // three paints that follow may add only one to it.
                const auto rendersBefore = knob.getStaticLayer().getRenderCount();
                const auto first = EditorTest::render (parent, scale);
                // The paint at the opposite value is not compared; it makes the later paint at the
                // original value reuse a picture that was drawn while the value differed.
                knob.setValue (1.0 - value, juce::dontSendNotification);
                EditorTest::render (parent, scale);
                knob.setValue (value, juce::dontSendNotification);
                const auto again = EditorTest::render (parent, scale);
                EXPECT_EQ (knob.getStaticLayer().getRenderCount(), rendersBefore + 1); // one picture for all three paints

                EXPECT_EQ (pixelsApart (first, whole), 0);
                EXPECT_EQ (pixelsApart (again, whole), 0);
                ++compared;
            }
        }
    // 4 scales * 3 positions * 3 values = 36, which confirms that no loop was skipped.
    EXPECT_EQ (compared, 36);
    // The look outlives the parent here, but the parent still refers to it until it is detached.
    parent.setLookAndFeel (nullptr);
}

TEST (LabelDrawing, EveryPixelOfTheTextLiesInsideItsInkBounds)
{
    struct Case
    {
        const char* text;
        float height;
        juce::Justification justification;
    };
    // The texts cover digits, capitals, descenders with wide capitals, Japanese glyphs and a minus
    // sign, under each of the three justifications.
    const Case cases[] = {
        {"1.80 s", 11.0f, juce::Justification::centred},
        {"PRE-DELAY", 11.0f, juce::Justification::centred},
        {"gjpqy WMW", 13.0f, juce::Justification::centredLeft},
        {u8"響きの長さ", 12.0f, juce::Justification::centredRight},
        {"-inf", 9.0f, juce::Justification::centred},
    };
    VerbLookAndFeel look; // the interface typeface, Japanese glyphs included
    const juce::Rectangle<int> area{3, 1, 83, 13};
    for (const auto& c : cases)
        for (const float scale : {0.85f, 1.0f, 1.5f, 2.0f})
        {
            // The look's label font, resized to the case's height. The temporary Label exists only
            // because getLabelFont takes one.
            const auto font = look.getLabelFont (*std::make_unique<juce::Label> ("", c.text)).withHeight (c.height);
            // The image is 89 x 15 logical pixels at each scale, so any ink beyond the 83 x 13
            // area at (3, 1) still lands in the image where inkOutside can see it.
            juce::Image image (juce::Image::ARGB, juce::roundToInt (89.0f * scale), juce::roundToInt (15.0f * scale), true, juce::SoftwareImageType());
            {
                // The inner block ends the Graphics before the image is read.
                juce::Graphics g (image);
                g.addTransform (juce::AffineTransform::scale (scale));
                g.setColour (juce::Colours::white);
                g.setFont (font);
                g.drawText (c.text, area, c.justification, false);
            }
            EXPECT_EQ (inkOutside (image, scale, LookGeometry::textInkBounds (font, c.text, area, c.justification)), 0)
                << c.text << " at scale " << scale;
        }
}

TEST (LabelFit, ShrinksInHalfPointStepsToNineAndNoFurther)
{
    const juce::Font eleven (11.0f);
    const juce::String text ("LOW DAMP");
    const auto widthAt = [&] (float height)
    { return eleven.withHeight (height).getStringWidthFloat (text); };

    struct Case
    {
        float width;
        float expectedHeight;
    };
    // Each width sits just above the string's width at one half-point step. The search stops at
    // the first step that fits: 11, 10.5, 10, 9.5, then 9 as the floor.
    const Case cases[] = {
        {widthAt (11.0f) + 0.5f, 11.0f}, // fits: keeps its size
        {widthAt (10.5f) + 0.01f, 10.5f},
        {widthAt (10.0f) + 0.01f, 10.0f},
        {widthAt (9.5f) + 0.01f, 9.5f},
        {widthAt (9.0f) - 1.0f, 9.0f}, // does not fit even at 9: stops there
        {1.0f, 9.0f},
        {0.0f, 11.0f}, // no room at all: left alone
    };

    for (auto& c : cases)
        EXPECT_FLOAT_EQ (LookGeometry::fittedLabelFont (eleven, text, c.width).getHeight(), c.expectedHeight) << "width " << c.width;

    // Empty text is left at its own size, as is a width of 0.
    EXPECT_FLOAT_EQ (LookGeometry::fittedLabelFont (eleven, {}, 1.0f).getHeight(), 11.0f);
    // A font just above the floor takes one last step below it, never two.
    EXPECT_FLOAT_EQ (LookGeometry::fittedLabelFont (juce::Font (9.2f), text, 1.0f).getHeight(), 8.7f);
    EXPECT_FLOAT_EQ (LookGeometry::fittedLabelFont (juce::Font (8.0f), text, 1.0f).getHeight(), 8.0f);
}

TEST (LabelDrawing, NarrowCaptionIsDrawnSmallerAndNotCutWithAnEllipsis)
{
    VerbLookAndFeel look;
    juce::Label label ({}, "LOW DAMP");
    label.setLookAndFeel (&look);
    label.setFont (juce::Font (11.0f));
    // With no border, the label's whole width is room for the text, so fullWidth - 6 is surely too
    // narrow at 11 points.
    label.setBorderSize ({});
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setJustificationType (juce::Justification::centred);

    // Counts the columns with any pixel more than a quarter opaque, i.e. the horizontal extent of
    // the drawn text at a given label width.
    const auto inkColumns = [&label] (int width)
    {
        label.setBounds (0, 0, width, 13);
        const auto image = EditorTest::render (label);
        int columns = 0;
        for (int x = 0; x < image.getWidth(); ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (image.getPixelAt (x, y).getAlpha() > 64)
                {
                    ++columns;
                    break;
                }
        return columns;
    };

    // The width of the caption at the label's own 11-point font, rounded up to whole pixels.
    const auto fullWidth = (int) std::ceil (juce::Font (11.0f).getStringWidthFloat ("LOW DAMP"));
    const auto wide = inkColumns (fullWidth + 20);
    const auto narrow = inkColumns (fullWidth - 6);
    EXPECT_LT (narrow, wide);
    EXPECT_GT (narrow, wide * 3 / 4); // the whole text, smaller, rather than a few letters and "..."
    label.setLookAndFeel (nullptr);
}

TEST (LabelDrawing, DisabledLabelDrawsTextAndOutlineAtHalfAlpha)
{
    VerbLookAndFeel look;
    juce::Component parent;
    juce::Label label ({}, "MIX");
    parent.addAndMakeVisible (label);
    label.setLookAndFeel (&look);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setColour (juce::Label::outlineColourId, juce::Colours::red);
    label.setBounds (0, 0, 60, 20);

    // Returns the brightest text alpha found inside a 2 px margin, and the alpha of pixel (0, 10)
    // on the left edge, where the outline is drawn.
    const auto alphas = [&label]
    {
        const auto image = EditorTest::render (label);
        int textAlpha = 0;
        for (int y = 2; y < 18; ++y)
            for (int x = 2; x < 58; ++x)
                textAlpha = juce::jmax (textAlpha, (int) image.getPixelAt (x, y).getAlpha());
        return std::pair<int, int>{textAlpha, image.getPixelAt (0, 10).getAlpha()};
    };

    const auto enabled = alphas();
    EXPECT_GE (enabled.first, 250);
    EXPECT_EQ (enabled.second, 255);

    label.setEnabled (false);
    const auto disabled = alphas();
    // The disabled text must come out at half its enabled alpha, within 2 steps; the outline must
    // come out at 128 from 255.
    EXPECT_NEAR (disabled.first, enabled.first / 2, 2);
    EXPECT_NEAR (disabled.second, 128, 1);

    label.setEnabled (true);
    // JUCE's isEnabled also looks at the parent, so the label draws faded here although its own
    // flag is true again.
    parent.setEnabled (false); // a disabled parent disables its children
    EXPECT_NEAR (alphas().second, 128, 1);
    label.setLookAndFeel (nullptr);
}

TEST (ToggleDrawing, PowerSymbolInTheTickColourWhenOnAndGreyWhenOff)
{
    VerbLookAndFeel look;
    juce::ToggleButton button;
    button.setLookAndFeel (&look);
    button.setBounds (0, 0, 24, 20);
    const auto tick = juce::Colour (0xFF4FBF6B);
    button.setColour (juce::ToggleButton::tickColourId, tick);
    // The off colour is the fixed LookGeometry constant; the on colour is the button's tick
    // colour, so a change of tickColourId alone moves the on icon.
    const juce::Colour off (LookGeometry::powerOffColour);

    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (LookGeometry::powerIconColour (button), tick);
    const auto onImage = EditorTest::render (button);
    // More than 20 pixels near each expected colour, and none near the other, shows the whole icon
    // switches colour, not just part of it.
    EXPECT_GT (EditorTest::countPixels (onImage, tick, 4), 20);
    EXPECT_EQ (EditorTest::countPixels (onImage, off, 4), 0);

    button.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (LookGeometry::powerIconColour (button), off);
    const auto offImage = EditorTest::render (button);
    EXPECT_EQ (EditorTest::countPixels (offImage, tick, 4), 0);
    EXPECT_GT (EditorTest::countPixels (offImage, off, 4), 20);
    button.setLookAndFeel (nullptr);
}

TEST (ToggleDrawing, PowerIconGeometry)
{
    // The icon works from the smaller side, 20. The centre is the middle of 24 x 20, and the arc
    // radius is half the side minus a stroke: 8.5 - 1.8 = 6.7.
    const auto icon = LookGeometry::powerIcon (24, 20); // c = 20
    EXPECT_FLOAT_EQ (icon.side, 17.0f);
    EXPECT_FLOAT_EQ (icon.stroke, 1.8f);
    EXPECT_EQ (icon.centre, (juce::Point<float>{12.0f, 10.0f}));
    EXPECT_FLOAT_EQ (icon.arcRadius, 8.5f - 1.8f);
    // The bar is one stroke wide and centred on x = 12: 12 - 1.8 / 2 = 11.1. The icon square's top
    // is 10 - 8.5 = 1.5, and 0.4 * 1.8 = 0.72 below that.
    EXPECT_FLOAT_EQ (icon.bar.getX(), 11.1f);
    EXPECT_FLOAT_EQ (icon.bar.getY(), 1.5f + 0.72f); // 0.4 stroke below the icon square's top
    EXPECT_FLOAT_EQ (icon.bar.getWidth(), 1.8f);
    EXPECT_FLOAT_EQ (icon.bar.getHeight(), 6.8f);

    // At 10 x 10 the stroke does not shrink below 1.4. At 2 x 2 there is no room and the side is
    // 0.
    EXPECT_FLOAT_EQ (LookGeometry::powerIcon (10, 10).stroke, 1.4f); // thin icons keep a visible line
    EXPECT_FLOAT_EQ (LookGeometry::powerIcon (2, 2).side, 0.0f);
}

TEST (VerbLookAndFeel, CarriesTheKnobLooksColours)
{
    VerbLookAndFeel look;
    VelmorKnobLookAndFeel knobLook;

    struct Expected
    {
        int id;
        juce::uint32 argb;
    };
    // Each id must resolve to the same ARGB in both looks; the text box outline is fully
    // transparent.
    const Expected table[] = {
        {juce::Slider::textBoxTextColourId, 0xFFFFFFFF},
        {juce::Slider::textBoxOutlineColourId, 0x00000000},
        {juce::ComboBox::backgroundColourId, 0xFF2A2E36},
        {juce::ComboBox::textColourId, 0xFFFFFFFF},
        {juce::ComboBox::outlineColourId, 0xFF3A3F49},
        {juce::PopupMenu::backgroundColourId, 0xFF23262D},
    };

    for (auto& e : table)
    {
        // The id is streamed in hex to name the failing row.
        EXPECT_EQ (knobLook.findColour (e.id).getARGB(), e.argb) << std::hex << e.id;
        EXPECT_EQ (look.findColour (e.id).getARGB(), e.argb) << std::hex << e.id;
    }
}

namespace
{
// The smallest possible editor, of fixed size, so components can be placed inside a real
// AudioProcessorEditor without the plug-in's own editor.
struct BareEditor : juce::AudioProcessorEditor
{
    explicit BareEditor (juce::AudioProcessor& p)
        : AudioProcessorEditor (p)
    {
        setSize (300, 200);
    }
};
} // namespace

TEST (VerbLookAndFeel, PopupMenusOpenInsideTheEditor)
{
    VelmorVerbAudioProcessor processor;
    VerbLookAndFeel look;
    BareEditor editor (processor);
    juce::Component panel, elsewhere;
    juce::ComboBox box;
    editor.addAndMakeVisible (panel);
    panel.addAndMakeVisible (box);
    const juce::PopupMenu::Options none;

    // The box sits two levels down, inside the panel, so the editor is found by walking up the
    // target's parents. A target outside any editor, or no target at all, gives nullptr.
    EXPECT_EQ (look.getParentComponentForMenuOptions (none.withTargetComponent (&box)), &editor);
    EXPECT_EQ (look.getParentComponentForMenuOptions (none.withTargetComponent (&elsewhere)), nullptr);
    // An explicit parent component in the options wins over the editor that holds the target.
    EXPECT_EQ (look.getParentComponentForMenuOptions (none.withTargetComponent (&box).withParentComponent (&elsewhere)), &elsewhere);
    EXPECT_EQ (look.getParentComponentForMenuOptions (none), nullptr);

    {
        auto gone = std::make_unique<juce::Component>();
        const auto options = none.withTargetComponent (&box).withParentComponent (gone.get());
        // Once the parent is destroyed, the options' parent reads as null and the lookup falls
        // back to the target's editor.
        gone.reset(); // a parent that no longer exists is passed over
        EXPECT_EQ (look.getParentComponentForMenuOptions (options), &editor);
    }

    // A real combo box menu becomes a child of the editor instead of a window of its own.
    editor.setLookAndFeel (&look);
    box.setBounds (10, 10, 120, 24);
    box.addItemList ({"Room", "Hall", "Plate"}, 1);
    // showPopup opens the menu synchronously with the look now set on the editor, so its menu
    // window can be searched among the editor's children at once.
    box.showPopup();
    const auto menuInEditor = [&editor]
    {
        // Only the first child named "menu" decides the answer; no such child means the menu went
        // elsewhere.
        for (auto* child : editor.getChildren())
            if (child->getName() == "menu")
                return child->isOnDesktop() == false;
        return false;
    };
    EXPECT_TRUE (menuInEditor());
    // The menu is dismissed before the look is detached, so no open menu still uses it.
    juce::PopupMenu::dismissAllActiveMenus();
    editor.setLookAndFeel (nullptr);
}
