#include "ChildViewCheck.h"

#include "ChildViewWindow.h"
#include "DirectVst3Plugin.h"
#include "ScreenGrab.h"

#include <windows.h>

#include <iostream>
#include <vector>

namespace
{
// Where things are on the editor's 900 x 480 canvas, which the window shows scaled to fit, from
// the top left. The product name in the header is painted, not a control: a click there takes
// the keyboard from nothing. The value box is the bottom 15 units of the knob, 62 wide, centred.
constexpr int canvasWidth = 900;
constexpr int canvasHeight = 480;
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
    const auto scale = juce::jmin ((float) viewArea.getWidth() / (float) canvasWidth, (float) viewArea.getHeight() / (float) canvasHeight);
    return (canvasArea.toFloat() * scale).getSmallestIntegerContainer() + viewArea.getPosition();
}

enum class Click
{
    quick, // press and release back to back, as a touchpad's tap sends them
    held   // released 80 ms after the press, as a hand on a mouse button
};

enum class Keys
{
    selectAll, // Ctrl+A
    enter      // Return
};

/** Where the check's clicks and keys come from. Each call returns once the events went out,
    with the message loop run meanwhile; false if they could not be sent. */
class InputSource
{
public:
    virtual ~InputSource() = default;
    virtual juce::String name() const = 0;
    virtual bool click (juce::Point<int> screenPoint, Click click) = 0;
    virtual bool press (Keys keys) = 0;
    virtual bool type (const juce::String& digits) = 0;
};

/** The system's own input events (SendInput): they enter the input queue as a mouse and a
    keyboard would, and the system hands them to whatever window is under the pointer or holds the
    keyboard. */
class SystemInput : public InputSource
{
public:
    juce::String name() const override { return "SendInput"; }

    bool click (juce::Point<int> screenPoint, Click click) override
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

    bool press (Keys keys) override
    {
        return keys == Keys::selectAll ? pressKeys ({VK_CONTROL, 'A'}) : pressKeys ({VK_RETURN});
    }

    bool type (const juce::String& digits) override
    {
        for (auto character : digits)
            if (!pressKeys ({(WORD) character})) // a digit's virtual key is its character
                return false;
        return true;
    }

private:
    static bool send (std::vector<INPUT> events)
    {
        return SendInput ((UINT) events.size(), events.data(), sizeof (INPUT)) == events.size();
    }

    static INPUT mouseEvent (DWORD flags, LONG dx = 0, LONG dy = 0)
    {
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dx = dx;
        input.mi.dy = dy;
        input.mi.dwFlags = flags;
        return input;
    }

    static INPUT keyEvent (WORD virtualKey, bool down)
    {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = virtualKey;
        input.ki.wScan = (WORD) MapVirtualKeyW (virtualKey, MAPVK_VK_TO_VSC);
        input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
        return input;
    }

    /** Moves the pointer to a screen pixel, in the absolute units of the primary screen. */
    static bool movePointerTo (juce::Point<int> screenPoint)
    {
        const auto width = (LONGLONG) GetSystemMetrics (SM_CXSCREEN);
        const auto height = (LONGLONG) GetSystemMetrics (SM_CYSCREEN);
        // 65536 units span the screen; rounded up, so that the system's rounding down lands on
        // the pixel itself.
        const auto dx = (LONG) (((LONGLONG) screenPoint.x * 65536 + width - 1) / width);
        const auto dy = (LONG) (((LONGLONG) screenPoint.y * 65536 + height - 1) / height);
        if (!send ({mouseEvent (MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, dx, dy)}))
            return false;

        ChildViewWindow::runMessageLoop (100);
        POINT at{};
        return GetCursorPos (&at) && at.x == screenPoint.x && at.y == screenPoint.y;
    }

    /** Presses the keys in order and lets them go in reverse, as fingers play a shortcut. */
    static bool pressKeys (std::initializer_list<WORD> keys)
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
};

/** Clicks and keys sent by a program outside (xdotool, on the X display that Wine draws on), so
    that they pass the X server and its window manager as a person's do. For each step the check
    prints one request line on its output, "input: <n> click quick|held <x> <y>",
    "input: <n> keys ctrl+a|Return" or "input: <n> type <digits>", and runs its message loop until
    the program outside has made the file "done-<n>" in the agreed folder; the file holds "ok"
    when the events went out. Screen pixels are the X screen's: Wine's screen starts at the X
    screen's origin. */
class InputFromOutside : public InputSource
{
public:
    explicit InputFromOutside (const juce::File& folderIn)
        : folder (folderIn)
    {
    }

    juce::String name() const override { return "X events from outside"; }

    bool click (juce::Point<int> screenPoint, Click click) override
    {
        return request (juce::String ("click ") + (click == Click::quick ? "quick " : "held ") + juce::String (screenPoint.x) + " " + juce::String (screenPoint.y));
    }

    bool press (Keys keys) override { return request (keys == Keys::selectAll ? "keys ctrl+a" : "keys Return"); }

    bool type (const juce::String& digits) override { return request ("type " + digits); }

private:
    static constexpr int answerTimeoutMs = 10000;

    bool request (const juce::String& step)
    {
        const auto done = folder.getChildFile ("done-" + juce::String (++steps));
        std::cout << "input: " << steps << " " << step << std::endl;

        for (int waited = 0; !done.existsAsFile() && waited < answerTimeoutMs; waited += 20)
            ChildViewWindow::runMessageLoop (20);

        // The events are in the X server's queue; Wine takes them on its next look.
        ChildViewWindow::runMessageLoop (100);
        return done.loadFileAsString().trim() == "ok";
    }

    const juce::File folder;
    int steps = 0;
};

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

struct TypingCase
{
    Click click;
    const char* clickName;
    const char* typed;
    const char* expected;
};

/** A click on the header, then a click into the DECAY value box and the typing. */
void typeIntoDecay (InputSource& input, const TypingCase& c, DirectVst3Plugin& plugin, Steinberg::Vst::ParamID decay,
                    const ChildViewWindow& window, const juce::File& picture, const CheckReport& report)
{
    const auto view = window.viewArea();
    const auto header = onScreen ({headerText.x, headerText.y, 1, 1}, view).getCentre();
    const auto box = onScreen (valueBoxOf (decayKnob), view);
    const auto before = plugin.parameterText (decay);

    auto ok = input.click (header, Click::held);
    ChildViewWindow::runMessageLoop (300);

    const auto closed = grabScreenArea (box);
    ok = ok && input.click (box.getCentre(), c.click);
    // The open field shows a caret and a selection: the box must look different once it opens.
    const auto opened = ok && runUntil ([&]
                                        { return countChangedPixels (closed, grabScreenArea (box)) > 5; },
                                        2000);
    ChildViewWindow::runMessageLoop (300);

    ok = ok && input.press (Keys::selectAll) && input.type (c.typed);
    ChildViewWindow::runMessageLoop (200);
    const auto saved = saveScreenPicture (grabScreenArea (view), picture);
    ok = ok && input.press (Keys::enter);

    const auto arrived = runUntil ([&]
                                   { return plugin.parameterText (decay) == c.expected; },
                                   3000);
    const auto announced = plugin.lastAnnouncedValue (decay);
    const auto announcedText = announced ? plugin.textForValue (decay, *announced) : juce::String ("nothing");

    // The field must show on screen by the editor's own repainting, and the number must reach the
    // plug-in and the host.
    report (ok && opened && arrived && announcedText == c.expected,
            "typing (" + input.name() + "): " + c.clickName + " click into DECAY (" + before + ") at " + juce::String (box.getCentreX()) + "," + juce::String (box.getCentreY()) + (opened ? ", field opened" : ", field did not open") + ", Ctrl+A, " + c.typed + ", Return: the plug-in reads " + plugin.parameterText (decay) + ", the host was told " + announcedText + (saved ? ", picture " + picture.getFullPathName() : juce::String (", no picture")) + (ok ? "" : " (an input event did not go out)"));
}
} // namespace

void checkEditorInChildWindow (const juce::File& moduleBinary, const juce::File& snapshot, const juce::File& outsideInputFolder,
                               const CheckReport& report)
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

        struct Source
        {
            std::unique_ptr<InputSource> input;
            const char* pictureName;
            TypingCase cases[2];
        };
        std::vector<Source> sources;
        sources.push_back ({std::make_unique<SystemInput>(), "sendinput", {{Click::quick, "quick", "3", "3.00 s"}, {Click::held, "held", "5", "5.00 s"}}});
        if (outsideInputFolder != juce::File())
            sources.push_back ({std::make_unique<InputFromOutside> (outsideInputFolder), "x11", {{Click::quick, "quick", "4", "4.00 s"}, {Click::held, "held", "6", "6.00 s"}}});

        for (auto& source : sources)
            for (const auto& c : source.cases)
            {
                const auto picture = snapshot.getSiblingFile (snapshot.getFileNameWithoutExtension() + "-typed-" + source.pictureName + "-" + c.clickName + ".png");
                typeIntoDecay (*source.input, c, *plugin, *decay, window, picture, report);
            }
    }

    // The view goes before the plug-in that made it.
    view = nullptr;
    ChildViewWindow::runMessageLoop (200);
}
