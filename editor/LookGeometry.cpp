/*
 * Computes the shapes the editor's look-and-feel draws for knobs, the power toggle and captions,
 * from plain sizes and no Graphics context. knob() fills a Knob from its bounds and slider
 * position, and the Knob's methods derive the pointer, rim and repaint area from those radii.
 * powerIcon() does the same for the toggle button, and the caption helpers shrink a font until the
 * text fits and bound the pixels its text can touch.
 */
#include "LookGeometry.h"

namespace LookGeometry
{
juce::Rectangle<float> Knob::pointerUpright() const
{
    // Centred on x = 0, starting 3 px inside the body's top edge and 0.55 of the body radius long;
    // with bodyRadius 20 it is {-1.2, -17, 2.4, 11}, ending 6 px above the centre.
    return {-1.2f, 3.0f - bodyRadius, 2.4f, 0.55f * bodyRadius};
}

juce::Rectangle<float> Knob::rim() const
{
    // A body radius under half a pixel gives an empty rim instead of a negative size.
    const auto diameter = juce::jmax (0.0f, 2.0f * bodyRadius - 1.0f);
    return {centre.x - bodyRadius + 0.5f, centre.y - bodyRadius + 0.5f, diameter, diameter};
}

juce::Rectangle<float> Knob::inkBounds() const
{
    constexpr float antialiasing = 1.0f;
    const auto reach = juce::jmax (0.0f, outerRadius) + antialiasing; // the arcs end half a pixel inside it
    return {centre.x - reach, centre.y - reach, 2.0f * reach, 2.0f * reach};
}

Knob knob (int x, int y, int width, int height, float sliderPos, float startAngle, float endAngle)
{
    // Example: 60 × 46 gives w 54 and h 40, so outerRadius 20, arcRadius 18, bodyRadius 14,
    // centred at (x + 30, y + 23).
    const auto w = (float) juce::jmax (0, width - 6);
    const auto h = (float) juce::jmax (0, height - 6);

    Knob k;
    k.outerRadius = juce::jmin (w, h) / 2.0f;
    k.centre = {(float) x + 3.0f + w / 2.0f, (float) y + 3.0f + h / 2.0f};
    k.arcRadius = k.outerRadius - 2.0f;
    k.bodyRadius = k.outerRadius - 6.0f;
    k.angle = startAngle + sliderPos * (endAngle - startAngle);
    return k;
}

PowerIcon powerIcon (int width, int height)
{
    const auto c = (float) juce::jmin (width, height);

    PowerIcon icon;
    icon.side = juce::jmax (0.0f, c - 3.0f);
    // Centres a c × c square and insets it 1.5 px, so the icon's side of c - 3 stays inside it.
    const juce::Point<float> topLeft{(float) width / 2.0f - c / 2.0f + 1.5f, (float) height / 2.0f - c / 2.0f + 1.5f};
    icon.centre = topLeft + juce::Point<float>{icon.side / 2.0f, icon.side / 2.0f};
    // Example: c = 20 gives stroke 1.8, side 17 and arcRadius 6.7.
    icon.stroke = juce::jmax (0.09f * c, 1.4f);
    icon.arcRadius = icon.side / 2.0f - icon.stroke;
    icon.bar = {icon.centre.x - icon.stroke / 2.0f, topLeft.y + 0.4f * icon.stroke, icon.stroke, 0.4f * icon.side};
    return icon;
}

juce::Font fittedLabelFont (juce::Font font, const juce::String& text, float width)
{
    // Also stops at once for empty text or a non-positive width; a height of 9.3 ends at 8.8.
    while (text.isNotEmpty() && width > 0.0f && font.getHeight() > smallestLabelHeight)
    {
        if (font.getStringWidthFloat (text) <= width)
            break;

        font.setHeight (juce::jlimit (0.1f, 10000.0f, font.getHeight() - labelShrinkStep));
    }

    return font;
}

juce::Rectangle<float> textInkBounds (const juce::Font& font, const juce::String& text, juce::Rectangle<int> area,
                                      juce::Justification justification)
{
    // A glyph may reach past its advance and below its descent by a fraction of the height.
    const auto height = font.getHeight();
    const juce::Rectangle<float> line{font.getStringWidthFloat (text), height};
    // Example: a 14-px font grows its line box by 8 px on every side.
    return justification.appliedToRectangle (line, area.toFloat()).expanded (0.5f * height + 1.0f);
}

juce::Colour powerIconColour (const juce::ToggleButton& button)
{
    return button.getToggleState() ? button.findColour (juce::ToggleButton::tickColourId)
                                   : juce::Colour (powerOffColour);
}
} // namespace LookGeometry
