#include "ChildViewCheck.h"

#include "ChildViewWindow.h"
#include "DirectVst3Plugin.h"
#include "ScreenGrab.h"

#include <windows.h>

#include <vector>

namespace
{
// Where things are on the editor's 900 x 480 canvas; the window shows the canvas scaled to its
// width. The product name in the header is painted, not a control: a click there takes the
// keyboard from nothing. The value box is the bottom 15 units of the knob, 62 wide, centred.
constexpr int canvasWidth = 900;
const juce::Point<int> headerText{120, 23};
const juce::Rectangle<int> decayKnob{203, 364, 89, 104};
constexpr int valueBoxWidth = 62;
constexpr int valueBoxHeight = 15;

juce::Rectangle<int> valueBoxOf (juce::Rectangle<int> knob)
{
    return knob.withTrimmedTop (knob.getHeight() - valueBoxHeight).withSizeKeepingCentre (valueBoxWidth, valueBoxHeight);
}

/** A canvas rectangle in screen pixels, for a view showing the canvas in `viewArea`. */
juce::Rectangle<int> onScreen (juce::Rectangle<int> canvasArea, juce::Rectangle<int> viewArea)
{
    const auto scale = (float) viewArea.getWidth() / (float) canvasWidth;
    return (canvasArea.toFloat() * scale).getSmallestIntegerContainer() + viewArea.getPosition();
}

//==============================================================================
// The system's own input events (SendInput): they enter the input queue as a mouse and a
// keyboard would, and the system hands them to whatever window is under the pointer or holds
// the keyboard.
bool send (std::vector<INPUT> events)
{
    return SendInput ((UINT) events.size(), events.data(), sizeof (INPUT)) == events.size();
}

INPUT mouseEvent (DWORD flags, LONG dx = 0, LONG dy = 0)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = dx;
    input.mi.dy = dy;
    input.mi.dwFlags = flags;
    return input;
}

INPUT keyEvent (WORD virtualKey, bool down)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = (WORD) MapVirtualKeyW (virtualKey, MAPVK_VK_TO_VSC);
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    return input;
}

/** Moves the pointer to a screen pixel, in the absolute units of the primary screen (0..65535). */
bool movePointerTo (juce::Point<int> screenPoint)
{
    const auto width = (LONG) GetSystemMetrics (SM_CXSCREEN);
    const auto height = (LONG) GetSystemMetrics (SM_CYSCREEN);
    // Rounded up, so that the system's rounding down lands on the pixel itself.
    const auto dx = (LONG) (((LONGLONG) screenPoint.x * 65536 + width - 1) / width);
    const auto dy = (LONG) (((LONGLONG) screenPoint.y * 65536 + height - 1) / height);
    if (!send ({mouseEvent (MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, dx, dy)}))
        return false;

    ChildViewWindow::runMessageLoop (100);
    POINT at{};
    return GetCursorPos (&at) && at.x == screenPoint.x && at.y == screenPoint.y;
}

enum class Click
{
    quick, // press and release back to back, as a touchpad's tap sends them
    held   // released 80 ms after the press, as a hand on a mouse button
};

bool clickAt (juce::Point<int> screenPoint, Click click)
{
    if (!movePointerTo (screenPoint))
        return false;

    if (click == Click::quick)
        return send ({mouseEvent (MOUSEEVENTF_LEFTDOWN), mouseEvent (MOUSEEVENTF_LEFTUP)});

    if (!send ({mouseEvent (MOUSEEVENTF_LEFTDOWN)}))
        return false;
    ChildViewWindow::runMessageLoop (80);
    return send ({mouseEvent (MOUSEEVENTF_LEFTUP)});
}

/** Presses the keys in order and lets them go in reverse, as fingers play a shortcut. */
bool pressKeys (std::initializer_list<WORD> keys)
{
    std::vector<INPUT> events;
    for (auto key : keys)
        events.push_back (keyEvent (key, true));
    for (auto key = std::rbegin (keys); key != std::rend (keys); ++key)
        events.push_back (keyEvent (*key, false));

    const auto sent = send (events);
    ChildViewWindow::runMessageLoop (40);
    return sent;
}

bool typeDigits (const juce::String& digits)
{
    for (auto character : digits)
        if (!pressKeys ({(WORD) character}))
            return false;
    return true;
}

int countChangedPixels (const juce::Image& before, const juce::Image& after)
{
    if (!before.isValid() || !after.isValid() || before.getBounds() != after.getBounds())
        return 0;

    int changed = 0;
    for (int y = 0; y < before.getHeight(); ++y)
        for (int x = 0; x < before.getWidth(); ++x)
            changed += before.getPixelAt (x, y) != after.getPixelAt (x, y) ? 1 : 0;
    return changed;
}

/** Runs the message loop until `done` holds or `milliseconds` have passed. */
template <typename Predicate>
bool runUntil (Predicate done, int milliseconds)
{
    for (int waited = 0; waited < milliseconds; waited += 50)
    {
        if (done())
            return true;
        ChildViewWindow::runMessageLoop (50);
    }
    return done();
}

juce::File siblingPicture (const juce::File& snapshot, const juce::String& suffix)
{
    return snapshot.getSiblingFile (snapshot.getFileNameWithoutExtension() + suffix + ".png");
}

struct TypingCase
{
    Click click;
    const char* clickName;
    const char* typed;
    const char* expected;
};

/** A click on the header, then a click into the DECAY value box and the typing. */
void typeIntoDecay (const TypingCase& c, DirectVst3Plugin& plugin, Steinberg::Vst::ParamID decay,
                    const ChildViewWindow& window, const juce::File& snapshot, const CheckReport& report)
{
    const auto view = window.viewArea();
    const auto header = onScreen ({headerText.x, headerText.y, 1, 1}, view).getCentre();
    const auto box = onScreen (valueBoxOf (decayKnob), view);
    const auto before = plugin.parameterText (decay);

    auto ok = clickAt (header, Click::held);
    ChildViewWindow::runMessageLoop (300);

    const auto closed = grabScreenArea (box);
    ok = ok && clickAt (box.getCentre(), c.click);
    // The open field shows a caret and a selection: the box must look different once it opens.
    const auto opened = ok && runUntil ([&]
                                        { return countChangedPixels (closed, grabScreenArea (box)) > 5; },
                                        2000);
    ChildViewWindow::runMessageLoop (300);

    ok = ok && pressKeys ({VK_CONTROL, 'A'}) && typeDigits (c.typed);
    ChildViewWindow::runMessageLoop (200);
    const auto picture = siblingPicture (snapshot, juce::String ("-typed-") + c.clickName);
    const auto saved = saveScreenPicture (grabScreenArea (view), picture);
    ok = ok && pressKeys ({VK_RETURN});

    const auto arrived = runUntil ([&]
                                   { return plugin.parameterText (decay) == c.expected; },
                                   3000);
    const auto announced = plugin.lastAnnouncedValue (decay);
    const auto announcedText = announced ? plugin.textForValue (decay, *announced) : juce::String ("nothing");

    // The field must show on screen by the editor's own repainting, and the number must reach the
    // plug-in and the host.
    report (ok && opened && arrived && announcedText == c.expected,
            juce::String ("typing: ") + c.clickName + " click into DECAY (" + before + ") at " + juce::String (box.getCentreX()) + "," + juce::String (box.getCentreY()) + (opened ? ", field opened" : ", field did not open") + ", Ctrl+A, " + c.typed + ", Return: the plug-in reads " + plugin.parameterText (decay) + ", the host was told " + announcedText + (saved ? ", picture " + picture.getFullPathName() : juce::String (", no picture")) + (ok ? "" : " (an input event did not go out)"));
}
} // namespace

void checkEditorInChildWindow (const juce::File& moduleBinary, const juce::File& snapshot, const CheckReport& report)
{
    juce::String error;
    auto plugin = DirectVst3Plugin::load (moduleBinary, error);
    report (plugin != nullptr, "component and edit controller made and connected through the module's factory" + (error.isEmpty() ? "" : " (" + error + ")"));
    if (plugin == nullptr)
        return;

    const auto decay = plugin->findParameter ("Decay");
    auto view = plugin->createEditorView();
    if (view == nullptr || !decay)
    {
        report (false, view == nullptr ? "editor: the controller made no view" : "editor: the controller has no Decay parameter");
        return;
    }

    {
        ChildViewWindow window (*view, "VELMOR ZOZI", {40, 40});
        const auto attachError = window.attachError();
        ChildViewWindow::runMessageLoop (2000);

        const auto area = window.viewArea();
        report (attachError.isEmpty() && window.isChildOfTopLevel(),
                "editor attached to a child window (WS_CHILD) of the host's window: " + juce::String (area.getWidth()) + " x " + juce::String (area.getHeight()) + ", " + juce::String (window.resizeRequests()) + " resize requests" + (attachError.isEmpty() ? "" : " (" + attachError + ")"));
        if (attachError.isNotEmpty())
            return;

        // A window that drew nothing would be one flat colour.
        const auto image = grabScreenArea (area);
        const auto saved = saveScreenPicture (image, snapshot);
        const auto colours = countColours (image);
        report (saved && colours >= 3, "editor: " + juce::String (area.getWidth()) + " x " + juce::String (area.getHeight()) + " on screen, " + juce::String (colours) + " colours, snapshot " + snapshot.getFullPathName());

        const TypingCase cases[] = {
            {Click::quick, "quick", "3", "3.00 s"},
            {Click::held, "held", "5", "5.00 s"},
        };
        for (const auto& c : cases)
            typeIntoDecay (c, *plugin, *decay, window, snapshot, report);
    }

    // The view goes before the plug-in that made it.
    view = nullptr;
    ChildViewWindow::runMessageLoop (200);
}
