#pragma once

#include "GraphDrawing.h"
#include "GraphLayout.h"
#include "OverlapDisplay.h"

#include <juce_graphics/juce_graphics.h>

// The parts of the OVERLAP view around its live timeline: the grid and labels of the static
// picture, the hint on an empty timeline, and the readout with the share of the playing time the
// reverb ran into the next note.
namespace OverlapView
{
// The level grid and the centre line (also drawn on their own when only the timeline repaints).
void drawGrid (juce::Graphics&, juce::Rectangle<float> plot);

// Level labels left of the plot, time labels under it, and the readout's captions.
void drawLabels (juce::Graphics&, const GraphLayout::Frame&);

// The face of the Japanese hint line: "Yu Gothic UI" where it is installed, else `fallback` (the
// editor's Japanese-capable face), or the default face when that is empty too.
juce::String chooseHintTypeface (const juce::StringArray& installedFamilies, const juce::String& fallback);
juce::Font hintFont();

// The two hint lines of an empty timeline, in English and in Japanese.
void drawPlayHint (juce::Graphics&, juce::Rectangle<float> plot);

// What the readout shows for the smoothed display and the DECAY setting.
struct Readout
{
    bool hasData = false;
    juce::String number; // rounded percentage, or "--"
    juce::Colour colour;
    GraphDrawing::TextBlock verdict1, verdict2; // verdict2 empty unless the reverb runs into the next note
    juce::String decay, reverb;
};

Readout readoutFor (const OverlapDisplay&, float decaySeconds);

// Draws the rows of the readout that `clip` touches.
void drawReadout (juce::Graphics&, const GraphLayout::OverlapRows&, const Readout&, juce::Rectangle<int> clip);
} // namespace OverlapView
