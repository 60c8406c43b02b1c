#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace PresetPanelParts
{
/** One preset (or the save action) on the card area. Chosen with a click, or with Return or Space
    when it has the keyboard focus; user presets are deleted through their top-right corner. */
class Card : public juce::Component
{
public:
    Card (const juce::String& cardTitle, juce::Colour accent, bool canDelete, bool isAction);

    const juce::String title;
    const juce::Colour colour;
    const bool deletable;
    const bool action;
    std::function<void()> onClick;
    std::function<void()> onDelete;

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    bool isInDeleteCorner (juce::Point<int> p) const;
    void paintDeleteCorner (juce::Graphics& g) const;

    bool hovered = false;
    bool hoveringDelete = false;
};
} // namespace PresetPanelParts
