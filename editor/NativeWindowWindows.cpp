// user32's view of a window, for the visibility test. Compiled for Windows only.
#ifdef _WIN32

#include "NativeWindow.h"

#include <windows.h>

namespace NativeWindow
{
namespace
{
HWND handleOf (juce::ComponentPeer& peer)
{
    return static_cast<HWND> (peer.getNativeHandle());
}
} // namespace

bool isVisible (juce::ComponentPeer& peer)
{
    // IsWindowVisible also looks at every parent, so a hidden host window hides our child window.
    const auto window = handleOf (peer);
    return window == nullptr || IsWindowVisible (window) != FALSE;
}

bool isMinimised (juce::ComponentPeer& peer)
{
    return peer.isMinimised(); // IsIconic: no more than a look at the window's own state
}

bool isTopLevelMinimised (juce::ComponentPeer& peer)
{
    // In a host our window is a child of the host's plug-in window; only the root one is minimised.
    const auto window = handleOf (peer);
    if (window == nullptr)
        return false;

    const auto root = GetAncestor (window, GA_ROOT);
    return IsIconic (root != nullptr ? root : window) != FALSE;
}
} // namespace NativeWindow

#endif
