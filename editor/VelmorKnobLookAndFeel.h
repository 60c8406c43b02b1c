#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's flat knobs, power-symbol toggles and captions that shrink to fit, on the
    framework's dark scheme. */
class VelmorKnobLookAndFeel : public juce::LookAndFeel_V4
{
public:
    VelmorKnobLookAndFeel();

    void drawLabel (juce::Graphics&, juce::Label&) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    /** The colours this look sets, which the editor's look-and-feel copies. */
    static const std::array<int, 6>& ownColourIds();
};
