#pragma once

#include "KnobAttachment.h"
#include "KnobSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** A caption over a rotary knob with an editable value box, bound to one parameter of the
    processor's tree: the value's text, its parsing, its default on double-click and its undo
    steps come from the parameter. The knob follows the parameter once per frame of the editor's
    display clock (`frameTick`). */
class LabeledKnob : public juce::Component
{
public:
    LabeledKnob (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, const juce::String& caption,
                 juce::Colour colour);

    /** The same tooltip on the knob and its caption. */
    void setTooltip (const juce::String& text);

    void resized() override;
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;

    /** Caption and knob bounds in a component of width × height: a block of caption, knob and
        value box, centred vertically. */
    struct Layout
    {
        juce::Rectangle<int> caption, knob;
    };
    static Layout layoutFor (int width, int height);

    KnobSlider slider;
    juce::Label label;

    /** Null when the tree has no parameter with the id: the knob then moves but controls nothing. */
    const KnobAttachment* getAttachment() const noexcept { return attachment.get(); }

    /** A frame of the editor's display clock. */
    void frameTick()
    {
        if (attachment != nullptr)
            attachment->frameTick();
    }

private:
    std::unique_ptr<KnobAttachment> attachment;
    const juce::LookAndFeel* builtWithLook = nullptr; // the look the value box was made with

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LabeledKnob)
};
