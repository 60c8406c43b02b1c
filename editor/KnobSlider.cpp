/*
 * Discards the cached static picture whenever its backdrop, size or look changes, so the next
 * paint renders it anew.
 */
#include "KnobSlider.h"

void KnobSlider::setBackdrop (std::optional<juce::Colour> colour)
{
    backdrop = colour;
    staticLayer.invalidate();
    repaint();
}

void KnobSlider::resized()
{
    juce::Slider::resized();
    staticLayer.invalidate(); // the knob's geometry follows its size
}

void KnobSlider::lookAndFeelChanged()
{
    juce::Slider::lookAndFeelChanged();
    staticLayer.invalidate();
}
