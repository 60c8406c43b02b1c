#pragma once

#include "VelmorKnobLookAndFeel.h"

/** The look-and-feel the editor sets on itself: the knob look's drawings and colours, and popup
    menus that open inside the plug-in window rather than as windows of their own, scaled with the
    controls that open them. */
class VerbLookAndFeel : public juce::LookAndFeel_V4
{
public:
    VerbLookAndFeel();

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

    /** The parent the options name, if it still exists; else the editor that holds the menu's
        target, or rather its scaled canvas when the target lies on it, so that the menu scales
        with the window like the control that opened it; else none (the menu gets a window of
        its own). */
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override;

    /** The framework's sizes, with the items of a combo box's menu no wider than
        `maximumComboMenuItemWidth` (or the box, if it is wider): longer texts are cut short with
        an ellipsis rather than widening the menu. */
    void getIdealPopupMenuItemSizeWithOptions (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                               int& idealWidth, int& idealHeight,
                                               const juce::PopupMenu::Options&) override;

    static constexpr int maximumComboMenuItemWidth = 200;

    /** Tooltips laid out by the editor's own line breaking (Japanese breaks between characters,
        numbers kept with their units, no line starting with closing punctuation), in lines of
        balanced length up to `maximumTooltipWidth`, centred, in a bold 13-unit font. */
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    static constexpr float maximumTooltipWidth = 400.0f;

    /** The lines a tooltip shows. */
    static juce::StringArray tooltipLines (const juce::String& text);

private:
    VelmorKnobLookAndFeel knobLook;
};
