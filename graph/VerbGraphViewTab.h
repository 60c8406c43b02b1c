#pragma once

#include "VerbGraph.h"

// One segment of the view selector: the outer corners of the first and last segments are
// rounded, the selected one is filled.
class VerbGraph::ViewTab : public juce::Button
{
public:
    ViewTab (const juce::String& text, int index, int count);

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    bool selected = false;
    const int index;
    const int count;
};
