#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Binds a knob to a parameter of the processor's tree, as the framework's slider attachment
    does (the parameter's range and skew, its text and parsing, its default on double-click, its
    gestures and undo steps), except that the knob follows the parameter at most once per frame
    of the editor's display clock.

    A host that automates a parameter hands the plug-in a value on every tick of its own timer,
    often faster than the editor draws; redrawing the knob and its value box for each would cost
    the message thread more than the eye gets. So the first change after a quiet frame shows at
    once, and while changes keep coming the knob shows the latest one on each frame, in the same
    repaint as the rest of the frame. Message thread only. */
class KnobAttachment : private juce::Slider::Listener
{
public:
    KnobAttachment (juce::RangedAudioParameter& parameter, juce::Slider& slider, juce::UndoManager* undoManager);
    ~KnobAttachment() override;

    /** A frame of the display clock: shows the value that waited for it, if any. */
    void frameTick();

    /** Whether a value waits for the next frame. */
    bool isWaiting() const noexcept { return waiting; }

private:
    void parameterChanged (float value);
    void show (float value);

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    juce::Slider& slider;
    juce::ParameterAttachment attachment;
    float waitingValue = 0.0f;
    bool waiting = false;         // a value came after the knob had already moved in this frame
    bool movedThisFrame = false;  // the knob followed the parameter since the last frame began
    bool ignoreCallbacks = false; // the knob is being set from the parameter

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobAttachment)
};
