// Kept apart from every framework header: Xlib's macros (None, Bool, Status) clash with them.
#include "WindowManagerCheck.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>

bool windowManagerIsRunning()
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    auto found = false;
    const auto check = XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check != None)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty (display, DefaultRootWindow (display), check, 0, 1, False, XA_WINDOW,
                                &type, &format, &count, &remaining, &data) == Success)
            found = count == 1;
        if (data != nullptr)
            XFree (data);
    }

    XCloseDisplay (display);
    return found;
}

bool serverWindowSize (unsigned long windowId, int& width, int& height)
{
    // One connection of our own for the whole test program: tests ask many times per window.
    static auto* const display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    ::Window root = 0;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    const auto ok = XGetGeometry (display, (::Window) windowId, &root, &x, &y, &w, &h, &border, &depth) != 0;

    width = (int) w;
    height = (int) h;
    return ok;
}

bool sendClickThroughServer (unsigned long windowId, int x, int y)
{
    static auto* const display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    auto sent = true;
    for (const auto type : {ButtonPress, ButtonRelease})
    {
        XEvent event{};
        auto& button = event.xbutton;
        button.type = type;
        button.display = display;
        button.window = (::Window) windowId;
        button.root = DefaultRootWindow (display);
        button.time = CurrentTime;
        button.x = x;
        button.y = y;
        button.state = type == ButtonRelease ? Button1Mask : 0;
        button.button = Button1;
        button.same_screen = True;
        // No event mask: the event goes to the client that created the window.
        sent = XSendEvent (display, (::Window) windowId, False, NoEventMask, &event) != 0 && sent;
    }

    // The answer comes after the server has written both events to the window's owner.
    XSync (display, False);
    return sent;
}

namespace
{
int reportXError (Display*, XErrorEvent* error)
{
    std::fprintf (stderr, "X error %d (request %d) ignored\n", (int) error->error_code, (int) error->request_code);
    return 0;
}
} // namespace

void reportXErrorsInsteadOfExiting()
{
    XSetErrorHandler (reportXError);
}
