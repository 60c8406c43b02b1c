#include "VerbLookAndFeel.h"

#include "InterfaceTypeface.h"
#include "VelmorScaledEditor.h"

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

    juce::Component* below = nullptr; // the editor's child on the way up from the target
    for (auto* c = options.getTargetComponent(); c != nullptr; below = c, c = c->getParentComponent())
        if (dynamic_cast<juce::AudioProcessorEditor*> (c) != nullptr)
            return dynamic_cast<VelmorScaledEditor::Canvas*> (below) != nullptr ? below : c;

    return nullptr;
}

void VerbLookAndFeel::getIdealPopupMenuItemSizeWithOptions (const juce::String& text, bool isSeparator,
                                                            int standardMenuItemHeight, int& idealWidth,
                                                            int& idealHeight, const juce::PopupMenu::Options& options)
{
    LookAndFeel_V4::getIdealPopupMenuItemSizeWithOptions (text, isSeparator, standardMenuItemHeight, idealWidth,
                                                          idealHeight, options);

    if (auto* box = dynamic_cast<juce::ComboBox*> (options.getTargetComponent()))
        idealWidth = juce::jmin (idealWidth, juce::jmax (box->getWidth(), maximumComboMenuItemWidth));
}
