#pragma once

#include "VelmorKnobLookAndFeel.h"

/** The look-and-feel the editor sets on itself: the knob look's drawings and colours, and popup
    menus that open inside the plug-in window rather than as windows of their own. */
class VerbLookAndFeel : public juce::LookAndFeel_V4
{
public:
    VerbLookAndFeel();

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

    /** The parent the options name, if it still exists; else the editor that holds the menu's
        target; else none (the menu gets a window of its own). */
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override;

private:
    VelmorKnobLookAndFeel knobLook;
};
