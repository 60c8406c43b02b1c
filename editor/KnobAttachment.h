#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** Binds a knob to a parameter of the processor's tree, as the framework's slider attachment
    does (the parameter's range and skew, its text and parsing, its default on double-click, its
    gestures and undo steps), except that the knob follows the parameter at most once per frame
    of the editor's display clock.

    A host that automates a parameter hands the plug-in a value on every tick of its own timer,
    often faster than the editor draws; redrawing the knob and its value box for each would cost
    the message thread more than the eye gets. So the first change after a quiet frame shows at
    once, and while changes keep coming the knob shows the latest one on each frame, in the same
    repaint as the rest of the frame.

    A host's automation usually reaches the parameter on the audio thread, once per block. Such a
    change only raises a flag that the next frame reads: the audio thread posts no message (which
    would take the message queue's lock and wake the message thread for every block), and the
    knob shows the parameter's latest value on the next frame. Changes made on the message thread
    (the knob's own moves, presets, undo, the host's controller) are followed as above, at once
    or on the next frame. Message thread only, apart from the parameter's listener callback. */
class KnobAttachment : private juce::Slider::Listener, private juce::AudioProcessorParameter::Listener
{
public:
    KnobAttachment (juce::RangedAudioParameter& parameter, juce::Slider& slider, juce::UndoManager* undoManager);
    ~KnobAttachment() override;

    /** A frame of the display clock: shows the value that waited for it, or the one the audio
        thread set since the last frame, if any. */
    void frameTick();

    /** Whether a value waits for the next frame. */
    bool isWaiting() const noexcept { return waiting; }

private:
    void parameterChanged (float value);
    void show (float value);

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    void parameterValueChanged (int, float) override;
    void parameterGestureChanged (int, bool) override {}

    juce::Slider& slider;
    juce::RangedAudioParameter& parameter;
    juce::UndoManager* const undoManager;
    std::atomic<bool> changedElsewhere{false}; // set off the message thread, read by the next frame
    float waitingValue = 0.0f;
    bool waiting = false;         // a value came after the knob had already moved in this frame
    bool movedThisFrame = false;  // the knob followed the parameter since the last frame began
    bool ignoreCallbacks = false; // the knob is being set from the parameter

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobAttachment)
};
