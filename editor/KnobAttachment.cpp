#include "KnobAttachment.h"

#include <utility>

namespace
{
/** The parameter's range in the slider's own type, with its skew, interval and snapping. Each
    conversion keeps a copy of the range and moves its ends to those the slider asks with. */
juce::NormalisableRange<double> sliderRangeOf (const juce::RangedAudioParameter& parameter)
{
    const auto range = parameter.getNormalisableRange();

    juce::NormalisableRange<double> result{(double) range.start, (double) range.end,
                                           [r = range] (double start, double end, double normalised) mutable
                                           {
                                               r.start = (float) start;
                                               r.end = (float) end;
                                               return (double) r.convertFrom0to1 ((float) normalised);
                                           },
                                           [r = range] (double start, double end, double value) mutable
                                           {
                                               r.start = (float) start;
                                               r.end = (float) end;
                                               return (double) r.convertTo0to1 ((float) value);
                                           },
                                           [r = range] (double start, double end, double value) mutable
                                           {
                                               r.start = (float) start;
                                               r.end = (float) end;
                                               return (double) r.snapToLegalValue ((float) value);
                                           }};
    result.interval = range.interval;
    result.skew = range.skew;
    result.symmetricSkew = range.symmetricSkew;
    return result;
}
} // namespace

KnobAttachment::KnobAttachment (juce::RangedAudioParameter& parameter, juce::Slider& knob, juce::UndoManager* undoManager)
    : slider (knob)
    , attachment (
          parameter, [this] (float value)
          { parameterChanged (value); },
          undoManager)
{
    slider.valueFromTextFunction = [&parameter] (const juce::String& text)
    { return (double) parameter.convertFrom0to1 (parameter.getValueForText (text)); };
    slider.textFromValueFunction = [&parameter] (double value)
    { return parameter.getText (parameter.convertTo0to1 ((float) value), 0); };
    slider.setDoubleClickReturnValue (true, parameter.convertFrom0to1 (parameter.getDefaultValue()));
    slider.setNormalisableRange (sliderRangeOf (parameter));

    attachment.sendInitialUpdate();
    movedThisFrame = false; // the knob starts where the parameter is, and follows its first change at once
    slider.valueChanged();
    slider.addListener (this);
}

KnobAttachment::~KnobAttachment()
{
    slider.removeListener (this);
}

void KnobAttachment::parameterChanged (float value)
{
    if (movedThisFrame)
    {
        waitingValue = value;
        waiting = true;
        return;
    }

    show (value);
}

void KnobAttachment::frameTick()
{
    // A frame in which the knob shows a waiting value counts as one in which it moved, so that
    // a steady stream of changes is drawn once per frame, never twice.
    movedThisFrame = waiting;
    if (std::exchange (waiting, false))
        show (waitingValue);
}

void KnobAttachment::show (float value)
{
    // The knob's own moves come back from the parameter with the value it already shows.
    const juce::ScopedValueSetter<bool> guard (ignoreCallbacks, true);
    const auto before = slider.getValue();
    slider.setValue (value, juce::sendNotificationSync);
    movedThisFrame = movedThisFrame || slider.getValue() != before;
}

void KnobAttachment::sliderValueChanged (juce::Slider*)
{
    if (!ignoreCallbacks)
        attachment.setValueAsPartOfGesture ((float) slider.getValue());
}

void KnobAttachment::sliderDragStarted (juce::Slider*)
{
    attachment.beginGesture();
}

void KnobAttachment::sliderDragEnded (juce::Slider*)
{
    attachment.endGesture();
}
