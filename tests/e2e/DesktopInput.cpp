#include "DesktopInput.h"

#include "HostedEditor.h"

namespace
{
bool runXdotool (const juce::StringArray& arguments, juce::String* output = nullptr)
{
    juce::StringArray command{"xdotool"};
    command.addArray (arguments);

    juce::ChildProcess process;
    if (!process.start (command, output != nullptr ? juce::ChildProcess::wantStdOut : 0))
        return false;

    // The plug-in's window lives in this process: its events are handled only while the loop runs.
    dispatchUntil ([&]
                   { return !process.isRunning(); },
                   10000);
    if (process.isRunning())
    {
        process.kill();
        return false;
    }
    if (output != nullptr)
        *output = process.readAllProcessOutput().trim();
    return process.getExitCode() == 0;
}

/** Lets the windows handle what the last command sent: a person's next action never comes within
    the same millisecond either. */
void settle (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    dispatchUntil ([&]
                   { return juce::Time::getMillisecondCounter() >= end; },
                   milliseconds + 100);
}
} // namespace

namespace DesktopInput
{
bool available()
{
    return runXdotool ({"getmouselocation"});
}

bool moveTo (juce::Point<int> screenPoint)
{
    const auto moved = runXdotool ({"mousemove", juce::String (screenPoint.x), juce::String (screenPoint.y)});
    settle (60);
    return moved;
}

bool clickAt (juce::Point<int> screenPoint, Click click)
{
    if (!moveTo (screenPoint))
        return false;

    // One xdotool call for the whole click: nothing in this process runs between press and release.
    const auto clicked = click == Click::quick ? runXdotool ({"mousedown", "1", "mouseup", "1"})
                                               : runXdotool ({"mousedown", "1", "sleep", "0.08", "mouseup", "1"});
    settle (150);
    return clicked;
}

bool pressKeys (const juce::StringArray& keys)
{
    juce::StringArray arguments{"key", "--delay", "40"};
    arguments.addArray (keys);
    const auto pressed = runXdotool (arguments);
    settle (100);
    return pressed;
}

bool typeText (const juce::String& text)
{
    const auto typed = runXdotool ({"type", "--delay", "40", text});
    settle (100);
    return typed;
}

juce::String describeKeyboardFocus()
{
    // -f: the window that has the focus itself, not the top-level window around it.
    juce::String focused, name, active;
    if (!runXdotool ({"getwindowfocus", "-f"}, &focused))
        return "xdotool cannot tell which window has the keyboard";

    runXdotool ({"getwindowname", focused}, &name);
    runXdotool ({"getactivewindow"}, &active);
    return "X keyboard focus on window 0x" + juce::String::toHexString (focused.getLargeIntValue()) + " (\"" + name + "\"), the window manager's active window is 0x" + juce::String::toHexString (active.getLargeIntValue());
}
} // namespace DesktopInput
