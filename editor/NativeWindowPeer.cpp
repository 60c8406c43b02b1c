// The framework's view of a window, for the visibility test on systems other than Windows.
#ifndef _WIN32

#include "NativeWindow.h"

namespace NativeWindow
{
bool isVisible (juce::ComponentPeer& peer)
{
    return peer.getComponent().isVisible();
}

bool isTopLevelMinimised (juce::ComponentPeer&)
{
    // The peer is the framework's top-level window, and Component::isShowing() has read its
    // window-manager state already. Asking again would cost one more round trip to the X server
    // on every timer tick of the meter and the graph.
    return false;
}
} // namespace NativeWindow

#endif
