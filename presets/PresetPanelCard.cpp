/*
 * Draws one card and turns pointer and keyboard input into the owner's `onClick` or `onDelete`
 * callbacks. Hover state comes from the mouse callbacks and decides the background and the look of
 * the delete cross. The delete area is a 34-pixel square in the top-right corner and exists only
 * on deletable cards. Keyboard focus draws a blue ring and scrolls the card into an enclosing
 * viewport.
 */
#include "PresetPanelCard.h"

#include "PresetPanelContent.h"

namespace Content = PresetPanelContent;

namespace PresetPanelParts
{
Card::Card (const juce::String& cardTitle, juce::Colour accent, bool canDelete, bool isAction)
    : title (cardTitle)
    , colour (accent)
    , deletable (canDelete)
    , action (isAction)
{
    setTitle (title);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false); // the focus ring is for keyboard users only
}

void Card::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    // The card is drawn 4 pixels inside its bounds; a 200 x 86 card fills (4, 4, 192, 78).
    const auto area = juce::Rectangle<int> (4, 4, w - 8, h - 8).toFloat();

    // Action cards keep their own darker background. `hovered` only lightens whichever one was
    // chosen.
    auto background = action ? Content::saveCardBackground : Content::presetCardBackground;
    if (hovered)
        background = Content::hovered (background);
    g.setColour (background);
    g.fillRoundedRectangle (area, 8.0f);

    if (action)
    {
        g.setColour (Content::captionGrey);
        g.drawRoundedRectangle (area.reduced (0.5f), 8.0f, 1.0f);
    }
    else
    {
        g.setColour (colour);
        g.fillRoundedRectangle (area.withHeight (4.0f), 2.0f);
        g.fillEllipse (14.0f, 20.0f, 12.0f, 12.0f);
    }

    // The alpha of 217 dims the save card's caption.
    g.setColour (action ? juce::Colours::white.withAlpha ((juce::uint8) 217) : juce::Colours::white);
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawText (title, juce::Rectangle<int> (10, 8, w - 20, h - 16), juce::Justification::centredBottom, true);

    if (deletable)
        paintDeleteCorner (g);

    // The ring is drawn last so it sits over the delete cross. It shows only when this card itself
    // holds the focus, not one of its children.
    if (hasKeyboardFocus (false))
    {
        g.setColour (Content::focusBlue);
        g.drawRoundedRectangle (area.reduced (1.0f), 8.0f, 2.0f);
    }
}

void Card::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void Card::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    hoveringDelete = false;
    repaint();
}

void Card::mouseMove (const juce::MouseEvent& e)
{
    const auto inCorner = isInDeleteCorner (e.getPosition());
    if (inCorner != hoveringDelete)
    {
        hoveringDelete = inCorner;
        repaint();
    }
}

void Card::mouseUp (const juce::MouseEvent& e)
{
    // A release in the delete corner never falls through to `onClick`, even when `onDelete` is
    // unset.
    if (isInDeleteCorner (e.getPosition()))
    {
        if (onDelete)
            onDelete();
    }
    else if (onClick)
    {
        onClick();
    }
}

bool Card::keyPressed (const juce::KeyPress& key)
{
    // The key is consumed even when `onClick` is unset, so Return and Space never reach the panel.
    if (key != juce::KeyPress::returnKey && key != juce::KeyPress::spaceKey)
        return false;

    if (onClick)
        onClick();
    return true;
}

void Card::focusGained (FocusChangeType)
{
    // A card reached with Tab scrolls into view.
    if (auto* viewport = findParentComponentOfClass<juce::Viewport>())
    {
        const auto visible = viewport->getViewArea();
        if (!visible.contains (getBounds()))
            viewport->setViewPosition (0, getY() < visible.getY() ? getY() : getBottom() - visible.getHeight());
    }
    repaint();
}

void Card::focusLost (FocusChangeType)
{
    repaint();
}

std::unique_ptr<juce::AccessibilityHandler> Card::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (
        *this, juce::AccessibilityRole::button,
        juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [this]
                                                { if (onClick) onClick(); }));
}

bool Card::isInDeleteCorner (juce::Point<int> p) const
{
    // On a 200-wide card this means x above 166 and y below 34. A card that is not deletable never
    // reports a hit.
    return deletable && p.x > getWidth() - 34 && p.y < 34;
}

void Card::paintDeleteCorner (juce::Graphics& g) const
{
    const auto w = (float) getWidth();
    // Clamping to the card size keeps the cross inside very small cards. At the full 34 pixels the
    // red disc is 22 across and the cross spans 10.
    const auto s = (float) juce::jmin (getWidth(), 34);
    const auto sh = (float) juce::jmin (getHeight(), 34);

    if (hoveringDelete)
    {
        g.setColour (Content::deleteRed);
        g.fillEllipse (w - s + 6.0f, 6.0f, s - 12.0f, sh - 12.0f);
    }

    g.setColour (hoveringDelete ? juce::Colours::white : juce::Colours::white.withAlpha ((juce::uint8) 140));
    g.drawLine (w - s + 12.0f, 12.0f, w - 12.0f, sh - 12.0f, 2.0f);
    g.drawLine (w - s + 12.0f, sh - 12.0f, w - 12.0f, 12.0f, 2.0f);
}
} // namespace PresetPanelParts
