#include "OnScreen.h"

#include "NativeWindow.h"

bool isOnScreen (const juce::Component& component)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (!c->isVisible())
            return false;

    auto* peer = component.getPeer();
    if (peer == nullptr)
        return true; // not on the desktop yet: visible flags are all there is to go by

    // Every visible flag up to the top-level component is set, so juce::Component::isShowing()
    // comes down to its window not being minimised.
    return !NativeWindow::isMinimised (*peer) && NativeWindow::isVisible (*peer) && !NativeWindow::isTopLevelMinimised (*peer);
}
