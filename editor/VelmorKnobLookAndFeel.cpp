#include "VelmorKnobLookAndFeel.h"

#include "InterfaceTypeface.h"
#include "KnobSlider.h"
#include "LookGeometry.h"

namespace
{
struct ColourSetting
{
    int id;
    juce::uint32 argb;
};

// clang-format off
constexpr std::array<ColourSetting, 6> colourSettings {{
    { juce::Slider::textBoxTextColourId,    0xFFFFFFFF },
    { juce::Slider::textBoxOutlineColourId, 0x00000000 },
    { juce::ComboBox::backgroundColourId,   0xFF2A2E36 },
    { juce::ComboBox::textColourId,         0xFFFFFFFF },
    { juce::ComboBox::outlineColourId,      0xFF3A3F49 },
    { juce::PopupMenu::backgroundColourId,  0xFF23262D },
}};
// clang-format on

constexpr juce::uint32 trackColour = 0xFF31363F;
constexpr juce::uint32 bodyTopColour = 0xFF3C424C;
constexpr juce::uint32 bodyBottomColour = 0xFF23272E;
constexpr juce::uint32 rimColour = 0x30FFFFFF;

void strokeArc (juce::Graphics& g, juce::Point<float> centre, float radius, float from, float to, float width)
{
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
void drawKnobTrack (juce::Graphics& g, const LookGeometry::Knob& knob, float startAngle, float endAngle)
{
    g.setColour (juce::Colour (trackColour));
    strokeArc (g, knob.centre, knob.arcRadius, startAngle, endAngle, LookGeometry::arcStroke);
}

void drawKnobValueArc (juce::Graphics& g, const LookGeometry::Knob& knob, float startAngle, juce::Colour colour)
{
    // A value arc of no length would still leave a round cap at the start.
    if (knob.angle == startAngle)
        return;

    g.setColour (colour);
    strokeArc (g, knob.centre, knob.arcRadius, startAngle, knob.angle, LookGeometry::arcStroke);
}

void drawKnobBody (juce::Graphics& g, const LookGeometry::Knob& knob)
{
    const auto r = knob.bodyRadius;
    g.setGradientFill (juce::ColourGradient (juce::Colour (bodyTopColour), knob.centre.x, knob.centre.y - r,
                                             juce::Colour (bodyBottomColour), knob.centre.x, knob.centre.y + r, false));
    g.fillEllipse (knob.centre.x - r, knob.centre.y - r, 2.0f * r, 2.0f * r);

    g.setColour (juce::Colour (rimColour));
    g.drawEllipse (knob.rim(), 1.0f);
}

void drawKnobPointer (juce::Graphics& g, const LookGeometry::Knob& knob)
{
    juce::Path pointer;
    pointer.addRoundedRectangle (knob.pointerUpright(), LookGeometry::pointerCorner);
    pointer.applyTransform (juce::AffineTransform::rotation (knob.angle).translated (knob.centre));
    g.setColour (juce::Colours::white);
    g.fillPath (pointer);
}
} // namespace

VelmorKnobLookAndFeel::VelmorKnobLookAndFeel()
{
    for (auto& setting : colourSettings)
        setColour (setting.id, juce::Colour (setting.argb));

    velmor::useInterfaceTypeface (*this);
    velmor::useInterfaceTypefaceEverywhere();
}

const std::array<int, 6>& VelmorKnobLookAndFeel::ownColourIds()
{
    static const std::array<int, 6> ids = []
    {
        std::array<int, 6> result{};
        for (size_t i = 0; i < colourSettings.size(); ++i)
            result[i] = colourSettings[i].id;
        return result;
    }();
    return ids;
}

void VelmorKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                              float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto knob = LookGeometry::knob (x, y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle);
    const auto ink = knob.inkBounds().getSmallestIntegerContainer();

    // At a fractional scale neighbouring knobs share a column of pixels, so a moving knob makes its
    // neighbours paint that column too: there the arcs and the body would only be flattened,
    // stroked and clipped away.
    if (!g.clipRegionIntersects (ink))
        return;

    const auto valueColour = slider.findColour (juce::Slider::rotarySliderFillColourId);

    // On a flat backdrop the track, the body and the rim come from a cached picture. The value arc
    // then goes on after the body instead of before it, which changes no pixel: the arc's inner
    // edge stays more than a pixel's diagonal away from the body's outer one.
    if (auto* cached = dynamic_cast<KnobSlider*> (&slider);
        cached != nullptr && cached->paintStaticParts (g, ink, [&] (juce::Graphics& picture)
                                                       {
                                                           drawKnobTrack (picture, knob, rotaryStartAngle, rotaryEndAngle);
                                                           drawKnobBody (picture, knob); }))
    {
        drawKnobValueArc (g, knob, rotaryStartAngle, valueColour);
        drawKnobPointer (g, knob);
        return;
    }

    drawKnobTrack (g, knob, rotaryStartAngle, rotaryEndAngle);
    drawKnobValueArc (g, knob, rotaryStartAngle, valueColour);
    drawKnobBody (g, knob);
    drawKnobPointer (g, knob);
}

void VelmorKnobLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto icon = LookGeometry::powerIcon (button.getWidth(), button.getHeight());
    g.setColour (LookGeometry::powerIconColour (button));
    strokeArc (g, icon.centre, icon.arcRadius, LookGeometry::powerArcStart, LookGeometry::powerArcEnd, icon.stroke);
    g.fillRoundedRectangle (icon.bar, icon.stroke / 2.0f);
}

void VelmorKnobLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    if (label.isBeingEdited())
    {
        LookAndFeel_V4::drawLabel (g, label);
        return;
    }

    const auto alpha = LookGeometry::labelAlpha (label.isEnabled());
    const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
    const auto text = label.getText();
    const auto font = LookGeometry::fittedLabelFont (getLabelFont (label), text, (float) textArea.getWidth());
    const auto outline = label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha);

    // A caption or value box beside a moving knob is asked for the column of pixels they share at
    // a fractional scale, which its text never reaches. A label repainted as a whole skips the test.
    if (outline.isTransparent() && !g.getClipBounds().contains (label.getLocalBounds())
        && !g.clipRegionIntersects (LookGeometry::textInkBounds (font, text, textArea, label.getJustificationType()).getSmallestIntegerContainer()))
        return;

    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
    g.setFont (font);
    g.drawText (text, textArea, label.getJustificationType(), false);

    if (!outline.isTransparent())
    {
        g.setColour (outline);
        g.drawRect (label.getLocalBounds());
    }
}
