#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the editor's look-and-feel draws, computed without a Graphics context so that it can be
    checked on its own; the drawing code only strokes and fills these shapes. */
namespace LookGeometry
{
/** A rotary knob inside (x, y, width, height): a 3-px margin, the value arcs just inside the
    outer radius, and the body 6 px inside it. */
struct Knob
{
    juce::Point<float> centre;
    float outerRadius = 0.0f;
    float arcRadius = 0.0f;  // the track and the value arc
    float bodyRadius = 0.0f; // the filled circle
    float angle = 0.0f;      // current pointer angle, 0 = straight up, clockwise

    /** The pointer in the knob's own frame, upright above the centre, before rotation. */
    juce::Rectangle<float> pointerUpright() const;
    /** The rim's outline rectangle, half a pixel inside the body so the 1-px stroke stays sharp. */
    juce::Rectangle<float> rim() const;
    /** Every pixel the knob can touch: the arcs' outer edge with a pixel of antialiasing. A
        repaint that misses it (a neighbour's edge, shared at a fractional scale) draws nothing. */
    juce::Rectangle<float> inkBounds() const;
};

constexpr float pointerCorner = 1.2f;
constexpr float arcStroke = 3.0f;

Knob knob (int x, int y, int width, int height, float sliderPos, float startAngle, float endAngle);

/** The power symbol of a toggle button of width × height. */
struct PowerIcon
{
    juce::Point<float> centre;
    float side = 0.0f;   // the icon square
    float stroke = 0.0f; // line width of the arc and the bar
    float arcRadius = 0.0f;
    juce::Rectangle<float> bar; // the vertical bar, a rounded rectangle with corner stroke / 2
};

constexpr float powerArcStart = 0.28f * juce::MathConstants<float>::pi; // open at the top
constexpr float powerArcEnd = 1.72f * juce::MathConstants<float>::pi;

PowerIcon powerIcon (int width, int height);

/** Captions never shrink below this height. */
constexpr float smallestLabelHeight = 9.0f;
constexpr float labelShrinkStep = 0.5f;

/** `font` made smaller in half-point steps until `text` fits `width` on one line, stopping once
    the height reaches 9 (or just below). A text that fits keeps the font as it is. */
juce::Font fittedLabelFont (juce::Font font, const juce::String& text, float width);

/** Every pixel one line of `text` in `font` can touch when drawn into `area` with `justification`
    the way Graphics::drawText places it: the line's box with room for glyphs that reach past their
    advance or below the baseline, and for antialiasing. */
juce::Rectangle<float> textInkBounds (const juce::Font& font, const juce::String& text, juce::Rectangle<int> area,
                                      juce::Justification justification);

/** Disabled labels draw text and outline at half strength. */
inline float labelAlpha (bool enabled) { return enabled ? 1.0f : 0.5f; }

/** The power symbol's colour: the button's tick colour when it is on, a dim grey when off. */
juce::Colour powerIconColour (const juce::ToggleButton& button);

constexpr juce::uint32 powerOffColour = 0xFF5A626E;
} // namespace LookGeometry
