#pragma once

#include "CachedLayer.h"
#include "MeterModel.h"
#include "ValueHold.h"
#include "plugin/MeterSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <climits>
#include <functional>

/** Input and output peak meters with falling peak-hold lines and one held peak number per pair.
    Polls its source every 33 ms and repaints only the rows of a bar where its top or its peak
    line moved, or the numbers when a shown number changed; the scale and frames are a cached
    picture. */
class VerbMeter : public juce::Component, private juce::Timer
{
public:
    explicit VerbMeter (MeterSource& source);

    void paint (juce::Graphics&) override;
    void resized() override;

    /** What one tick asked to be repainted. */
    struct Repaint
    {
        bool bars = false;
        bool numbers = false;
        juce::RectangleList<int> areas; // in the meter's coordinates
    };

    /** The timer's work: reads the levels and repaints what changed. Nothing moves while the
        meter is not on screen. */
    Repaint tick();

    const MeterModel::Ballistics& getBallistics() const noexcept { return ballistics; }
    const ValueHold& getInputReadout() const noexcept { return inReadout; }
    const ValueHold& getOutputReadout() const noexcept { return outReadout; }
    const MeterModel::Layout& getLayout() const noexcept { return layout; }
    const CachedLayer& getBackgroundLayer() const noexcept { return backgroundLayer; }

    /** Called after each tick while the meter is on screen: the editor's display frame, so that
        what else follows it is repainted together with the meter. */
    std::function<void()> onFrame;

    /** "IN -3.2 dB, OUT -inf": what a screen reader announces as the meter's value. */
    juce::String describeLevels() const;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    void timerCallback() override;
    void drawBackground (juce::Graphics&) const;
    bool updateBarPixels (juce::RectangleList<int>& areas);
    bool updateNumbers (juce::RectangleList<int>& areas);
    void askRepaint (juce::Rectangle<float> area, juce::RectangleList<int>& areas);

    MeterSource& source;
    MeterModel::Ballistics ballistics;
    ValueHold inReadout, outReadout;
    MeterModel::Layout layout;
    CachedLayer backgroundLayer;
    juce::ColourGradient barGradient;
    std::array<int, 8> lastBarPixels{-1, -1, -1, -1, -1, -1, -1, -1}; // bar tops, then peak lines
    std::array<float, 8> drawnY{};                                      // where they are drawn (a bar's bottom, NaN: not at all)
    std::array<int, 2> lastNumbers{INT_MAX, INT_MAX};                 // tenths of a dB

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerbMeter)
};
