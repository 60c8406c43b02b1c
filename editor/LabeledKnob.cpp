#include "LabeledKnob.h"

namespace
{
constexpr int captionHeight = 13;
constexpr int valueBoxWidth = 62;
constexpr int valueBoxHeight = 15;
constexpr int smallKnobHeight = 24; // the knob area when the component is too low for a square one
constexpr juce::uint32 captionColour = 0xFF7F8A9C;
constexpr float captionFontHeight = 11.0f;
} // namespace

LabeledKnob::LabeledKnob (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, const juce::String& caption,
                          juce::Colour colour)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, valueBoxWidth, valueBoxHeight);
    slider.setColour (juce::Slider::rotarySliderFillColourId, colour);
    slider.setTitle (caption);
    addAndMakeVisible (slider);

    label.setText (caption, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, juce::Colour (captionColour));
    label.setFont (juce::Font (captionFontHeight));
    // The knob carries the caption as its title; a second announcement would only repeat it.
    label.setAccessible (false);
    addAndMakeVisible (label);

    setTitle (caption);

    if (auto* parameter = tree.getParameter (parameterId))
        attachment = std::make_unique<KnobAttachment> (*parameter, slider, tree.undoManager);

    builtWithLook = &getLookAndFeel();
}

void LabeledKnob::setTooltip (const juce::String& text)
{
    slider.setTooltip (text);
    slider.setHelpText (text);
    label.setTooltip (text);
}

LabeledKnob::Layout LabeledKnob::layoutFor (int width, int height)
{
    const auto fixed = captionHeight + valueBoxHeight;
    auto block = fixed + (height < fixed + smallKnobHeight ? smallKnobHeight : juce::jmin (width, height - fixed));
    block = juce::jmin (block, height);
    const auto top = (height - block) / 2;
    const auto caption = juce::jmin (block, captionHeight);
    return {{0, top, width, caption}, {0, top + caption, width, block - caption}};
}

void LabeledKnob::parentHierarchyChanged()
{
    // The slider makes its value box with the colours of the look it has at that moment (here,
    // before any parent, the framework's default with its grey outline), and the framework makes
    // it anew only when a look is set, not when the knob joins a parent that has one. So the knob
    // catches up the first time it finds itself under another look.
    if (&getLookAndFeel() != builtWithLook)
        sendLookAndFeelChange();
}

void LabeledKnob::lookAndFeelChanged()
{
    builtWithLook = &getLookAndFeel();
}

void LabeledKnob::resized()
{
    const auto layout = layoutFor (getWidth(), getHeight());
    label.setBounds (layout.caption);
    slider.setBounds (layout.knob);
}
