#pragma once

#include "plugin/MeterSource.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace EditorTest
{
/** `component` painted as a window of `scale` physical pixels per unit would show it. */
juce::Image render (juce::Component& component, float scale = 1.0f);

/** Writes `image` as "pictures/<name>.png" beside the test program, for a person to look at. */
void savePicture (const juce::Image& image, const juce::String& name);

/** Pixels whose colour is within `tolerance` (per channel) of `colour`. */
int countPixels (const juce::Image& image, juce::Colour colour, int tolerance = 8, juce::Rectangle<int> area = {});

/** Levels set by the test, in the order of the meter's bars: in L, in R, out L, out R. */
struct FixedLevels : MeterSource
{
    std::array<float, 4> linear{};

    void setAll (float value) { linear.fill (value); }
    float getLevel (bool output, int channel) const override
    {
        return linear[(size_t) ((output ? 2 : 0) + (channel >= 1 ? 1 : 0))];
    }
};
} // namespace EditorTest
