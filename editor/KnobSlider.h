#pragma once

#include "CachedLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** The rotary knob of a LabeledKnob. Set on a backdrop of one flat colour (a panel), the parts of
    the knob that never move (the track, the body and its rim) become a cached picture over that
    colour, so that a turn of the knob redraws only the value arc and the pointer. */
class KnobSlider : public juce::Slider
{
public:
    KnobSlider() = default;

    /** The flat colour the knob sits on, or none (then it is drawn in full on every paint). */
    void setBackdrop (std::optional<juce::Colour> colour);
    std::optional<juce::Colour> getBackdrop() const noexcept { return backdrop; }

    /** Blits the cached picture of the unmoving parts inside `area` (the knob's ink), first
        rendering it over the backdrop with `drawStatic (Graphics&)` when it is out of date.
        False, and nothing drawn, without a backdrop. */
    template <typename DrawStatic>
    bool paintStaticParts (juce::Graphics& g, juce::Rectangle<int> area, DrawStatic&& drawStatic)
    {
        if (!backdrop.has_value())
            return false;

        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (area);
        staticLayer.paint (*this, g, 0, [this, &drawStatic] (juce::Graphics& picture)
                           {
                               picture.fillAll (*backdrop);
                               drawStatic (picture); });
        return true;
    }

    const CachedLayer& getStaticLayer() const noexcept { return staticLayer; }

    void resized() override;
    void lookAndFeelChanged() override;

private:
    std::optional<juce::Colour> backdrop;
    CachedLayer staticLayer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobSlider)
};
