// The framework's view of a window, for the visibility test on systems other than Windows.
#ifndef _WIN32

#include "NativeWindow.h"

namespace NativeWindow
{
bool isVisible (juce::ComponentPeer& peer)
{
    return peer.getComponent().isVisible();
}

bool isTopLevelMinimised (juce::ComponentPeer& peer)
{
    // A peer is the framework's top-level window: its window-manager state says whether the
    // window was iconified.
    return peer.isMinimised();
}
} // namespace NativeWindow

#endif
