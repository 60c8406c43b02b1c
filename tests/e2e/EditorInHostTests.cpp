// The plug-in's editor through the built bundle, in a real top-level window under the test's X
// display, as a DAW opens it: its size and stored scale, knobs moved by the host and by the
// mouse, opening and closing while audio runs, host calls while it is open, and its picture.
#include "BuildPaths.h"
#include "HostedEditor.h"
#include "MainEditorLayoutTable.h"
#include "PlayingThread.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
const juce::File bundle{BuildPaths::vst3Bundle};
const auto decayKnob = MainEditorLayoutTable::boundsOf ("decay");
const auto presetBox = MainEditorLayoutTable::boundsOf ("presetBox");

void writeStoredScale (const juce::String& scale)
{
    const auto file = windowSettingsFile();
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VelmorWindow scale=\"" + scale + "\"/>\n");
}

/** Share of pure white pixels: what an X window shows before its first paint. */
double whiteShare (const juce::Image& image)
{
    if (!image.isValid())
        return 1.0;

    int white = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            white += image.getPixelAt (x, y).getARGB() == 0xffffffff ? 1 : 0;
    return (double) white / (image.getWidth() * image.getHeight());
}

/** Gesture and value calls that reach the host for one parameter. */
struct HostParameterLog : juce::AudioProcessorParameter::Listener
{
    std::atomic<int> values{0}, begins{0}, ends{0};
    void parameterValueChanged (int, float) override { ++values; }
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }
};

/** The system's pointer, moved and pressed through the X server's test extension: the plug-in's
    window gets the same events a user's mouse makes. */
class TestPointer
{
public:
    TestPointer()
        : display (XOpenDisplay (nullptr))
    {
    }
    ~TestPointer()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool available()
    {
        int event = 0, error = 0, major = 0, minor = 0;
        return display != nullptr && XTestQueryExtension (display, &event, &error, &major, &minor);
    }

    void moveTo (juce::Point<int> p)
    {
        XTestFakeMotionEvent (display, -1, p.x, p.y, CurrentTime);
        settle();
    }

    void button (bool down)
    {
        XTestFakeButtonEvent (display, 1, down ? True : False, CurrentTime);
        settle();
    }

private:
    void settle()
    {
        XSync (display, False);
        const auto end = juce::Time::getMillisecondCounter() + 40;
        dispatchUntil ([&]
                       { return juce::Time::getMillisecondCounter() >= end; },
                       100);
    }

    Display* display;
};

/** Runs `call` on a thread of its own, as a host does, while the message loop runs: the
    framework's host side takes the message manager's lock for some calls. */
bool callFromHostThread (std::function<void()> call)
{
    std::atomic<bool> done{false};
    std::thread thread ([&]
                        {
                            call();
                            done = true; });
    const auto finished = dispatchUntil ([&]
                                         { return done.load(); },
                                         20000);
    thread.join();
    return finished;
}

class EditorInHost : public testing::Test
{
protected:
    void SetUp() override
    {
        // The pointer rests away from where the editor opens, so no tooltip shows in the pictures.
        if (TestPointer pointer; pointer.available())
            pointer.moveTo ({1270, 1010});

        windowSettingsFile().deleteFile();
        loaded = Vst3Host::load (bundle, 48000.0, 512);
        ASSERT_NE (loaded.instance, nullptr) << loaded.error;
        ASSERT_TRUE (Vst3Host::prepareWithLayout (plugin(), {{juce::AudioChannelSet::stereo()}, {juce::AudioChannelSet::stereo()}}, 48000.0, 512));
    }

    void TearDown() override
    {
        if (loaded.instance != nullptr)
            loaded.instance->releaseResources();
        loaded.instance.reset();
        windowSettingsFile().deleteFile();
    }

    juce::AudioPluginInstance& plugin() { return *loaded.instance; }
    juce::AudioProcessorParameter& parameter (const char* id) { return *Vst3Host::findParameter (plugin(), id); }

    /** Waits until the screen shows something different in `canvasArea` than `before` does. */
    static bool waitForChange (HostedEditor& editor, const juce::Image& before, juce::Rectangle<int> canvasArea)
    {
        const auto area = canvasToEditor (canvasArea, editor.get()->getWidth());
        return dispatchUntil ([&]
                              { return countChangedPixels (before, editor.grab(), area) > 20; });
    }

    Vst3Host::Loaded loaded;
};

TEST_F (EditorInHost, OpensAtItsDefaultSizeOrTheStoredScaleAndSavesPictures)
{
    struct Case
    {
        const char* storedScale; // nullptr: no settings file
        int width, height;
        const char* picture;
    };
    const Case cases[] = {
        {nullptr, 765, 408, "editor-0.85.png"},
        {"1.1", 990, 528, nullptr},
        {"1.3", 1170, 624, "editor-1.3.png"},
        {"1.5", 765, 408, nullptr}, // out of range: the default
    };

    for (const auto& c : cases)
    {
        windowSettingsFile().deleteFile();
        if (c.storedScale != nullptr)
            writeStoredScale (c.storedScale);

        HostedEditor editor (plugin());
        ASSERT_NE (editor.get(), nullptr);
        ASSERT_TRUE (editor.waitUntilDrawn()) << (c.storedScale ? c.storedScale : "default");
        EXPECT_TRUE (dispatchUntil ([&]
                                    { return editor.get()->getWidth() == c.width && editor.get()->getHeight() == c.height; }))
            << (c.storedScale ? c.storedScale : "default") << ": " << editor.get()->getBounds().toString();

        if (c.picture != nullptr)
        {
            // After the resize the window shows white until the editor's first paint at its new
            // size reaches the screen; the editor itself is dark all over.
            juce::Image image;
            EXPECT_TRUE (dispatchUntil ([&]
                                        {
                                            image = editor.grab();
                                            return whiteShare (image) < 0.02; }))
                << c.picture << ": " << whiteShare (image);
            EXPECT_EQ (image.getWidth(), c.width);
            const auto file = savePicture (image, c.picture);
            EXPECT_TRUE (file.existsAsFile());
            std::printf ("saved %s\n", file.getFullPathName().toRawUTF8());
        }
    }

    // Opening and closing without a resize by the user leaves the settings file alone.
    EXPECT_EQ (windowSettingsFile().loadFileAsString().contains ("1.5"), true);
}

TEST_F (EditorInHost, KnobFollowsTheHostAndTheHostFollowsTheMouse)
{
    HostedEditor editor (plugin());
    ASSERT_TRUE (editor.waitUntilDrawn());

    // The host automates DECAY: the knob on screen moves.
    auto& decay = parameter ("decay");
    const auto before = editor.grab();
    decay.setValueNotifyingHost (0.9f);
    EXPECT_TRUE (waitForChange (editor, before, decayKnob));

    // The user drags the knob upwards: the host hears a gesture around the new values.
    TestPointer pointer;
    if (!pointer.available())
        GTEST_SKIP() << "the X server has no test extension";

    decay.setValueNotifyingHost (0.2f);
    dispatchUntil ([]
                   { return false; },
                   200);
    HostParameterLog log;
    decay.addListener (&log);

    const auto area = canvasToEditor (decayKnob.withTrimmedTop (13).withTrimmedBottom (15), editor.get()->getWidth());
    const auto centre = editor.screenArea().getTopLeft() + area.getCentre();
    pointer.moveTo (centre);
    pointer.button (true);
    for (int step = 1; step <= 8; ++step)
        pointer.moveTo (centre.translated (0, -6 * step));
    pointer.button (false);
    dispatchUntil ([&]
                   { return log.ends.load() > 0; });
    decay.removeListener (&log);

    EXPECT_GT (decay.getValue(), 0.25f);
    EXPECT_GT (log.values.load(), 0);
    EXPECT_EQ (log.begins.load(), 1);
    EXPECT_EQ (log.ends.load(), 1);
}

TEST_F (EditorInHost, OpensAndClosesTwentyTimesWhileAudioRuns)
{
    int threadsAfterFirst = 0;
    {
        PlayingThread audio (plugin(), 512);
        for (int round = 0; round < 20; ++round)
        {
            HostedEditor editor (plugin());
            ASSERT_TRUE (editor.waitUntilDrawn()) << "round " << round;
            const auto target = audio.blocks() + 8;
            dispatchUntil ([&]
                           { return audio.blocks() >= target; });
            if (round == 0)
                threadsAfterFirst = juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
        }

        std::printf ("20 editors: %d blocks, longest block %.2f ms\n", audio.blocks(), audio.longestBlockMs());
        RecordProperty ("longestBlockMs", juce::String (audio.longestBlockMs(), 2).toStdString());
        // No block ever waited on the editor.
        EXPECT_LT (audio.longestBlockMs(), 100.0 * sanitizerSlowdown);
    }

    // Closed editors leave no threads behind (the first editor may start shared ones).
    dispatchUntil ([]
                   { return false; },
                   200);
    EXPECT_LE (juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories), threadsAfterFirst);
}

TEST_F (EditorInHost, FollowsHostCallsFromOtherThreads)
{
    HostedEditor editor (plugin());
    ASSERT_TRUE (editor.waitUntilDrawn());

    // A program change from a host thread: the preset box shows it on a later tick.
    auto before = editor.grab();
    ASSERT_TRUE (callFromHostThread ([&]
                                     { plugin().setCurrentProgram (9); }));
    EXPECT_TRUE (waitForChange (editor, before, presetBox));

    // A state restore from a host thread, with another program and another DECAY.
    auto other = Vst3Host::load (bundle, 48000.0, 512);
    ASSERT_NE (other.instance, nullptr);
    other.instance->setCurrentProgram (4);
    juce::MemoryBlock state;
    other.instance->getStateInformation (state);
    before = editor.grab();
    ASSERT_TRUE (callFromHostThread ([&]
                                     { plugin().setStateInformation (state.getData(), (int) state.getSize()); }));
    EXPECT_TRUE (waitForChange (editor, before, presetBox));
    EXPECT_EQ (plugin().getCurrentProgram(), 4);

    // A new sample rate while it is open: it keeps drawing and following the host.
    plugin().releaseResources();
    ASSERT_TRUE (Vst3Host::prepareWithLayout (plugin(), {{juce::AudioChannelSet::stereo()}, {juce::AudioChannelSet::stereo()}}, 96000.0, 256));
    EXPECT_GT (Vst3Host::processTestSignal (plugin(), 2, 256, 40), 0.0f);
    before = editor.grab();
    parameter ("decay").setValueNotifyingHost (parameter ("decay").getValue() > 0.5f ? 0.1f : 0.9f);
    EXPECT_TRUE (waitForChange (editor, before, decayKnob));
}
} // namespace
