#include "HostedEditor.h"

#include "BuildPaths.h"
#include "ScreenGrab.h"


namespace juce
{
// The framework's own message-loop step; the modal dispatch loop is switched off in this build.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce


HostedEditor::HostedEditor (juce::AudioPluginInstance& plugin)
    : editor (plugin.createEditorIfNeeded())
    , openedAt (juce::Time::getMillisecondCounter())
{
    if (editor != nullptr)
        window = std::make_unique<Vst3HostWindow> (*editor);
}

HostedEditor::~HostedEditor()
{
    // The framework's embedding of the plug-in's X window answers each resize of that window with
    // a call it posts for later, holding a plain pointer to itself. The plug-in fits its window
    // to the display on its first ticks; closing before those calls ran would leave them pointing
    // at a deleted host view. So the host lets its queue run first, as a DAW's loop would.
    const auto settledAt = openedAt + settleMs;
    dispatchUntil ([&]
                   { return juce::Time::getMillisecondCounter() >= settledAt; },
                   settleMs + 100);
    const auto drainedAt = juce::Time::getMillisecondCounter() + 30;
    dispatchUntil ([&]
                   { return juce::Time::getMillisecondCounter() >= drainedAt; },
                   200);

    if (window != nullptr)
        window->clearContentComponent();
    window.reset();
    editor.reset();
}

bool HostedEditor::waitUntilDrawn (int timeoutMs)
{
    if (editor == nullptr)
        return false;

    return dispatchUntil ([this]
                          { return editor->isShowing() && editor->getWidth() > 0 && countColours (grab()) > 8; },
                          timeoutMs);
}

juce::Rectangle<int> HostedEditor::screenArea() const
{
    return juce::Desktop::getInstance().getDisplays().logicalToPhysical (editor->getScreenBounds());
}

juce::Image HostedEditor::grab() const
{
    return grabScreenArea (screenArea());
}

bool dispatchUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) (timeoutMs * sanitizerSlowdown);
    while (!done() && juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2); // nothing queued: the plug-in's timers fire through the run loop

    return done();
}

juce::File windowSettingsFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Orvik/VELMOR ZOZI/Window.xml");
}

int countNear (const juce::Image& image, juce::Colour colour, int tolerance, juce::Rectangle<int> area)
{
    int count = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            if (std::abs (pixel.getRed() - colour.getRed()) <= tolerance && std::abs (pixel.getGreen() - colour.getGreen()) <= tolerance && std::abs (pixel.getBlue() - colour.getBlue()) <= tolerance)
                ++count;
        }
    return count;
}

int countChangedPixels (const juce::Image& before, const juce::Image& after, juce::Rectangle<int> area)
{
    int changed = 0;
    area = area.getIntersection (before.getBounds()).getIntersection (after.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (before.getPixelAt (x, y) != after.getPixelAt (x, y))
                ++changed;
    return changed;
}

juce::Rectangle<int> canvasToEditor (juce::Rectangle<int> canvasArea, int editorWidth)
{
    const auto scale = (float) editorWidth / 900.0f;
    return canvasArea.toFloat().transformedBy (juce::AffineTransform::scale (scale)).getSmallestIntegerContainer();
}

juce::File savePicture (const juce::Image& image, const juce::String& name)
{
    const auto file = juce::File (BuildPaths::testOutputDir).getChildFile ("pictures").getChildFile (name);
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
    return file;
}
