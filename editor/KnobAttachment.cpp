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

KnobAttachment::KnobAttachment (juce::RangedAudioParameter& boundParameter, juce::Slider& knob, juce::UndoManager* undo)
    : slider (knob)
    , parameter (boundParameter)
    , undoManager (undo)
{
    slider.valueFromTextFunction = [&p = parameter] (const juce::String& text)
    { return (double) p.convertFrom0to1 (p.getValueForText (text)); };
    slider.textFromValueFunction = [&p = parameter] (double value)
    { return p.getText (p.convertTo0to1 ((float) value), 0); };
    slider.setDoubleClickReturnValue (true, parameter.convertFrom0to1 (parameter.getDefaultValue()));
    slider.setNormalisableRange (sliderRangeOf (parameter));

    show (parameter.convertFrom0to1 (parameter.getValue()));
    movedThisFrame = false; // the knob starts where the parameter is, and follows its first change at once
    slider.valueChanged();
    slider.addListener (this);
    parameter.addListener (this);
}

KnobAttachment::~KnobAttachment()
{
    parameter.removeListener (this);
    slider.removeListener (this);
}

void KnobAttachment::parameterValueChanged (int, float value)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        parameterChanged (parameter.convertFrom0to1 (value));
    else
        changedElsewhere.store (true, std::memory_order_release);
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
    // a steady stream of changes is drawn once per frame, never twice. The latest value wins:
    // one the audio thread set since the last frame is newer than any that waited here.
    const bool changedOnAudioThread = changedElsewhere.exchange (false, std::memory_order_acquire);
    const bool wasWaiting = std::exchange (waiting, false);
    movedThisFrame = wasWaiting;
    if (changedOnAudioThread)
        show (parameter.convertFrom0to1 (parameter.getValue()));
    else if (wasWaiting)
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
    if (ignoreCallbacks)
        return;

    // Only a value the parameter does not hold yet reaches the host.
    const auto normalised = parameter.convertTo0to1 ((float) slider.getValue());
    if (parameter.getValue() != normalised)
        parameter.setValueNotifyingHost (normalised);
}

void KnobAttachment::sliderDragStarted (juce::Slider*)
{
    // Each drag is one step of undo.
    if (undoManager != nullptr)
        undoManager->beginNewTransaction();
    parameter.beginChangeGesture();
}

void KnobAttachment::sliderDragEnded (juce::Slider*)
{
    parameter.endChangeGesture();
}
