#pragma once

/** True when a window manager runs in the test's X display (it announces itself on the root
    window). Real top-level windows of the framework need one; see scripts/with-window-manager.sh. */
bool windowManagerIsRunning();

/** The size the X server gives the window `windowId` (a peer's native handle) now, after the
    window manager has handled every request that reached it; false when it cannot tell. */
bool serverWindowSize (unsigned long windowId, int& width, int& height);

/** Makes X errors reports instead of the end of the program, as hosts do. The framework leaves
    Xlib's default handler in place inside a plug-in, and that one exits on errors the framework
    provokes itself when a window is shown again (focusing it before the window manager mapped it). */
void reportXErrorsInsteadOfExiting();

/** Sends the press and the release of a left click at (`x`, `y`) (physical pixels inside the
    window) to the window `windowId` through the X server, on a connection of its own, and returns
    once the server has passed both on to the window's owner; false if it could not. */
bool sendClickThroughServer (unsigned long windowId, int x, int y);
