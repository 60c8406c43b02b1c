#pragma once

/** Handles the window system's events that already wait in the framework's own queue.

    On X11 each call that waits for the server's answer (a window's state, the keyboard focus,
    the pointer's position) also moves every event the server sent meanwhile from the socket into
    Xlib's queue. The framework handles its queue only when the socket turns readable, so events
    taken in by such a call outside that handler (in a timer, in posted work) wait for the next
    event the server happens to send. The press and release of a click that arrive during such a
    call wait, and the value box opens only once the pointer moves again.

    Call from the message thread, often enough for a click not to wait noticeably; it costs
    nothing when nothing waits. Other systems have no such queue: there it does nothing. */
namespace QueuedWindowEvents
{
/** Handles what waits in the queue; true when something did. */
bool dispatch();
} // namespace QueuedWindowEvents
