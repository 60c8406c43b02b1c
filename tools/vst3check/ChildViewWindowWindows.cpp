/*
 * Stands in for a Windows host's plug-in window: the constructor builds a top-level window with a
 * WS_CHILD window inside it, hands the view a Frame as its IPlugFrame, and attaches the view to
 * the child's HWND. While the window lives, the view's resize requests go through Frame, which
 * sizes the child to the request and the top level around it. The destructor detaches the view and
 * clears its frame before destroying the windows. Every call must come from the thread that pumps
 * messages through runMessageLoop.
 */
#include "ChildViewWindow.h"

#include "HostObject.h"

#include <windows.h>

using namespace Steinberg;

namespace
{
const wchar_t* const topLevelClassName = L"VelmorHostTopLevel";
const wchar_t* const childClassName = L"VelmorHostPluginFrame";

// Swallowing WM_CLOSE keeps the windows alive until the destructor destroys them, so the view is
// never left attached to a dead HWND.
LRESULT CALLBACK topLevelProcedure (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The check decides when the window goes; its close box does nothing.
    if (message == WM_CLOSE)
        return 0;
    return DefWindowProcW (window, message, wParam, lParam);
}

void registerClasses()
{
    // The function-local static runs the registration only once, however many windows are made.
    static const bool registered = []
    {
        WNDCLASSEXW topLevel{};
        topLevel.cbSize = sizeof (topLevel);
        topLevel.lpfnWndProc = topLevelProcedure;
        topLevel.hInstance = GetModuleHandleW (nullptr);
        topLevel.hCursor = LoadCursorW (nullptr, reinterpret_cast<LPCWSTR> (IDC_ARROW));
        topLevel.hbrBackground = static_cast<HBRUSH> (GetStockObject (BLACK_BRUSH));
        topLevel.lpszClassName = topLevelClassName;

        // The plug-in draws all of the child; the host paints nothing under it.
        WNDCLASSEXW child = topLevel;
        // The child has no background brush, so the system erases nothing under the plug-in's own
        // drawing.
        child.lpfnWndProc = DefWindowProcW;
        child.hbrBackground = nullptr;
        child.lpszClassName = childClassName;

        RegisterClassExW (&topLevel);
        RegisterClassExW (&child);
        return true;
    }();
    juce::ignoreUnused (registered);
}

constexpr DWORD topLevelStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD childStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
} // namespace

// The IPlugFrame the view calls back into; it also holds the two windows and the attach state that
// the outer class reports.
struct ChildViewWindow::Frame : HostObject<IPlugFrame>
{
    explicit Frame (IPlugView& viewIn)
        : view (viewIn)
    {
    }

    /** Sizes the child to `size` and the top level around it. */
    void fit (const ViewRect& size)
    {
        const auto width = size.getWidth();
        const auto height = size.getHeight();
        SetWindowPos (child, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);

        // AdjustWindowRectEx grows the client rectangle by the caption and borders of
        // topLevelStyle, so that a 900 x 480 request leaves the child's area at exactly 900 x 480.
        RECT outer{0, 0, width, height};
        AdjustWindowRectEx (&outer, topLevelStyle, FALSE, 0);
        SetWindowPos (topLevel, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                      SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    }

    tresult PLUGIN_API resizeView (IPlugView* resized, ViewRect* newSize) override
    {
        // Only the view this frame was made for may resize it; any other view, or a null size, is
        // refused with nothing changed.
        if (resized != &view || newSize == nullptr)
            return kInvalidArgument;

        ++resizeRequests;
        fit (*newSize);
        // The view hears onSize only after both windows have their new sizes, so it can lay itself
        // out in the child as it now is.
        view.onSize (newSize);
        return kResultTrue;
    }

    IPlugView& view;
    HWND topLevel = nullptr;
    HWND child = nullptr;
    bool attached = false;
    juce::String error;
    int resizeRequests = 0;
};

ChildViewWindow::ChildViewWindow (IPlugView& view, const juce::String& title, juce::Point<int> topLeft)
    : frame (std::make_unique<Frame> (view))
{
    registerClasses();

    // If getSize fails and leaves this untouched, the windows start at 400 x 300.
    ViewRect size (0, 0, 400, 300);
    view.getSize (&size);

    RECT outer{0, 0, size.getWidth(), size.getHeight()};
    AdjustWindowRectEx (&outer, topLevelStyle, FALSE, 0);
    frame->topLevel = CreateWindowExW (0, topLevelClassName, title.toWideCharPointer(), topLevelStyle, topLeft.x, topLeft.y,
                                       outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                                       GetModuleHandleW (nullptr), nullptr);
    if (frame->topLevel != nullptr)
        frame->child = CreateWindowExW (0, childClassName, L"", childStyle, 0, 0, size.getWidth(), size.getHeight(),
                                        frame->topLevel, nullptr, GetModuleHandleW (nullptr), nullptr);
    // This also catches a failed top level, because the child is then never made and stays null.
    if (frame->child == nullptr)
    {
        frame->error = "the host could not make its windows";
        return;
    }

    // The frame is set before attaching, so a resize the view asks for during attached reaches the
    // host.
    view.setFrame (frame.get());
    if (view.isPlatformTypeSupported (kPlatformTypeHWND) != kResultTrue)
    {
        frame->error = "the view does not take an HWND";
        return;
    }
    if (view.attached (frame->child, kPlatformTypeHWND) != kResultOk)
    {
        frame->error = "the view refused the child window";
        return;
    }
    // On every error return above, attached stays false, so the destructor skips removed but still
    // clears the frame.
    frame->attached = true;

    // The view may have settled on another size while it attached.
    if (view.getSize (&size) == kResultOk)
        frame->fit (size);

    // The windows are shown only once the view is attached and sized, so they first appear with
    // the plug-in in place.
    ShowWindow (frame->topLevel, SW_SHOWNORMAL);
    UpdateWindow (frame->topLevel);
    SetForegroundWindow (frame->topLevel);
}

ChildViewWindow::~ChildViewWindow()
{
    if (frame->attached)
        frame->view.removed();
    frame->view.setFrame (nullptr);

    if (frame->topLevel != nullptr)
        DestroyWindow (frame->topLevel); // and the child with it
}

juce::String ChildViewWindow::attachError() const
{
    return frame->error;
}

juce::Rectangle<int> ChildViewWindow::viewArea() const
{
    RECT client{};
    if (frame->child == nullptr || !GetClientRect (frame->child, &client))
        return {};

    POINT origin{0, 0};
    ClientToScreen (frame->child, &origin);
    return {(int) origin.x, (int) origin.y, (int) (client.right - client.left), (int) (client.bottom - client.top)};
}

bool ChildViewWindow::isChildOfTopLevel() const
{
    if (frame->child == nullptr)
        return false;

    const auto style = (DWORD) GetWindowLongPtrW (frame->child, GWL_STYLE);
    return (style & WS_CHILD) != 0 && (style & WS_POPUP) == 0 && GetParent (frame->child) == frame->topLevel && GetAncestor (frame->child, GA_ROOT) == frame->topLevel;
}

int ChildViewWindow::resizeRequests() const
{
    return frame->resizeRequests;
}

void ChildViewWindow::runMessageLoop (int milliseconds)
{
    const auto end = GetTickCount64() + (ULONGLONG) milliseconds;
    for (auto now = GetTickCount64(); now < end; now = GetTickCount64())
    {
        MSG message;
        if (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage (&message);
            DispatchMessageW (&message);
            continue;
        }
        // Waits at most 10 ms, or whatever is left if that is less, and wakes early on any input,
        // so messages arriving meanwhile are handled almost at once.
        const auto wait = end - now < 10 ? end - now : 10;
        MsgWaitForMultipleObjects (0, nullptr, FALSE, (DWORD) wait, QS_ALLINPUT);
    }
}
