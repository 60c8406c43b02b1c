// The X server's view of the host's window, for the visibility test on Linux. In a host our window
// is a child of the host's window, and only the host's top-level window is ever minimised: the
// test walks up to the first window the window manager manages (it carries WM_STATE) and reads
// that state there.
//
// Xlib is reached through the library the framework has already loaded, on a connection of our
// own, so that nothing here depends on how the framework keeps its own.
#include "NativeWindow.h"

#if JUCE_LINUX || JUCE_BSD

#include <dlfcn.h>

namespace NativeWindow
{
namespace
{
// The few Xlib types and calls used here, as the library's binary interface has them.
struct Display;
using XWindow = unsigned long;
using XAtom = unsigned long;
struct XErrorEvent;
using ErrorHandler = int (*) (Display*, XErrorEvent*);

constexpr long iconicState = 3; // ICCCM WM_STATE: the window is minimised
constexpr int success = 0;
constexpr int maximumDepth = 32; // hosts nest a handful of windows; this ends a broken tree

class Xlib
{
public:
    static Xlib& get()
    {
        static Xlib instance;
        return instance;
    }

    /** True when the first window from `window` upward that the window manager manages is
        minimised; false when there is none or the server cannot tell. */
    bool isTopLevelIconic (XWindow window)
    {
        if (display == nullptr || wmState == 0)
            return false;

        // A window can be destroyed under us at any moment (the host closes the editor); its
        // error must not reach Xlib's default handler, which ends the process.
        const auto previous = setErrorHandler (ignoreError);
        auto iconic = false;
        for (int depth = 0; depth < maximumDepth && window != 0; ++depth)
        {
            if (const auto state = readState (window); state >= 0)
            {
                iconic = state == iconicState;
                break;
            }

            XWindow root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (queryTree (display, window, &root, &parent, &children, &count) == 0)
                break;
            if (children != nullptr)
                free (children);
            window = parent == root ? 0 : parent;
        }
        // Each request above waited for its reply, so its error, if any, has been handled by now.
        setErrorHandler (previous);
        return iconic;
    }

    bool isOpen() const noexcept { return display != nullptr && wmState != 0; }

    ~Xlib()
    {
        if (display != nullptr)
            closeDisplay (display);
        if (library != nullptr)
            dlclose (library);
    }

private:
    Xlib()
    {
        // Already loaded by the framework; this only takes a reference of our own.
        library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr)
            return;

        const auto bind = [this] (auto& function, const char* name)
        {
            function = reinterpret_cast<std::remove_reference_t<decltype (function)>> (dlsym (library, name));
            return function != nullptr;
        };

        if (!(bind (openDisplay, "XOpenDisplay") && bind (closeDisplay, "XCloseDisplay") && bind (queryTree, "XQueryTree")
              && bind (getWindowProperty, "XGetWindowProperty") && bind (internAtom, "XInternAtom")
              && bind (free, "XFree") && bind (setErrorHandler, "XSetErrorHandler")))
            return;

        display = openDisplay (nullptr);
        if (display != nullptr)
            wmState = internAtom (display, "WM_STATE", 1); // only a window manager creates it
    }

    /** The WM_STATE of `window`, or -1 when it has none. */
    long readState (XWindow window)
    {
        XAtom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        long state = -1;
        if (getWindowProperty (display, window, wmState, 0, 2, 0, wmState, &type, &format, &count, &remaining, &data) == success
            && data != nullptr && type == wmState && format == 32 && count >= 1)
            state = reinterpret_cast<const long*> (data)[0]; // format 32 arrives as longs
        if (data != nullptr)
            free (data);
        return state;
    }

    static int ignoreError (Display*, XErrorEvent*) { return 0; }

    void* library = nullptr;
    Display* display = nullptr; // message thread
    XAtom wmState = 0;

    Display* (*openDisplay) (const char*) = nullptr;
    int (*closeDisplay) (Display*) = nullptr;
    int (*queryTree) (Display*, XWindow, XWindow*, XWindow*, XWindow**, unsigned int*) = nullptr;
    int (*getWindowProperty) (Display*, XWindow, XAtom, long, long, int, XAtom, XAtom*, int*, unsigned long*,
                              unsigned long*, unsigned char**) = nullptr;
    XAtom (*internAtom) (Display*, const char*, int) = nullptr;
    int (*free) (void*) = nullptr;
    ErrorHandler (*setErrorHandler) (ErrorHandler) = nullptr;
};
} // namespace

bool walkReadsOwnState()
{
    return Xlib::get().isOpen();
}

bool isTopLevelMinimised (juce::ComponentPeer& peer)
{
    // One round trip per window up the tree: asked at most every quarter of a second, as for the
    // peer's own state.
    static AnswerCache cache;
    const auto window = (XWindow) (juce::pointer_sized_int) peer.getNativeHandle();
    return cache.get (peer.getUniqueID(), juce::Time::getMillisecondCounter(), [window]
                      { return window != 0 && Xlib::get().isTopLevelIconic (window); });
}
} // namespace NativeWindow

#endif
