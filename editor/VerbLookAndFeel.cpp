#include "VerbLookAndFeel.h"

#include "InterfaceTypeface.h"

#include <juce_audio_processors/juce_audio_processors.h>

VerbLookAndFeel::VerbLookAndFeel()
{
    for (auto id : VelmorKnobLookAndFeel::ownColourIds())
        setColour (id, knobLook.findColour (id));

    velmor::useInterfaceTypeface (*this);
}

void VerbLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    knobLook.drawRotarySlider (g, x, y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle, slider);
}

void VerbLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    knobLook.drawLabel (g, label);
}

void VerbLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    knobLook.drawToggleButton (g, button, highlighted, down);
}

juce::Component* VerbLookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    if (auto* parent = options.getParentComponent())
        return parent;

    for (auto* c = options.getTargetComponent(); c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::AudioProcessorEditor*> (c) != nullptr)
            return c;

    return nullptr;
}
