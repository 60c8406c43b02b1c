#pragma once

#include "plugin/VelmorVerbAudioProcessor.h"

/** Sets a parameter as a host or a knob does: through the host-facing parameter, notifying the
    host, with `value` given in the parameter's own units. A missing id fails the test. */
void setParameter (VelmorVerbAudioProcessor& processor, const juce::String& id, float value);
