#include "VelmorScaledEditor.h"

#include "QueuedWindowEvents.h"
#include "WindowSettings.h"
#include "WindowSizing.h"
#include "presets/UserPresetStore.h"

#include <vector>

void VelmorScaledEditor::Canvas::paint (juce::Graphics& g)
{
    if (onPaint)
        onPaint (g);
}

VelmorScaledEditor::VelmorScaledEditor (juce::AudioProcessor& processor)
    : VelmorScaledEditor (processor, UserPresetStore::getDefaultBaseFolder())
{
}

VelmorScaledEditor::VelmorScaledEditor (juce::AudioProcessor& processor, const juce::File& settingsBaseFolder)
    : juce::AudioProcessorEditor (processor)
    , updateChecker (makeUpdateChecker())
    , openPage (updatePageLauncher())
    , windowSettingsFile (WindowSettings::fileIn (settingsBaseFolder))
{
}

VelmorScaledEditor::~VelmorScaledEditor()
{
    writeScaleIfUserResized();
    releaseUpdateCheck();
    stopTimer();
}

juce::ValueTree VelmorScaledEditor::getSettingsTree()
{
    return {};
}

juce::Component* VelmorScaledEditor::getOverlayComponent()
{
    return nullptr;
}

void VelmorScaledEditor::timerTick()
{
}

void VelmorScaledEditor::finishSetup (double defaultScale)
{
    jassert (!setupDone); // once, at the end of the derived constructor
    if (setupDone)
        return;

    canvas.onPaint = [this] (juce::Graphics& g)
    { paintCanvas (g); };

    // The derived editor's children move into the canvas in their order, so they are drawn and
    // hit-tested as they were added.
    std::vector<juce::Component*> children;
    for (auto* child : getChildren())
        children.push_back (child);

    addAndMakeVisible (canvas);
    for (auto* child : children)
    {
        child->setVisible (true);
        canvas.addChildComponent (child);
    }

    canvas.setBounds (0, 0, baseWidth, baseHeight);

    // Right-clicks anywhere in the editor reach mouseDown, whichever control was hit.
    addMouseListener (this, true);

    setupDone = true;
    layoutCanvas();

    constrainer.setFixedAspectRatio ((double) baseWidth / baseHeight);
    constrainer.setSizeLimits (baseWidth / 2, baseHeight / 2, baseWidth * 13 / 10, baseHeight * 13 / 10);
    setConstrainer (&constrainer);
    setResizable (true, true);

    const auto stored = WindowSettings::readScale (windowSettingsFile);
    scaleFromFile = stored.has_value();
    const auto scale = stored.value_or (defaultScale);

    std::optional<juce::Rectangle<int>> workArea;
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        workArea = display->userArea;

    const auto size = WindowSizing::firstSize ({baseWidth, baseHeight}, scale, scaleFromFile, workArea);
    setInternalSize (size.width, size.height);
    lastAutoWidth = getWidth();

    setWantsKeyboardFocus (true);
    startUpdateCheck();
    startTimer (timerIntervalMs);
}

float VelmorScaledEditor::canvasScale() const
{
    return juce::jmin ((float) getHeight() / (float) baseHeight, (float) getWidth() / (float) baseWidth);
}

void VelmorScaledEditor::setCanvasTransform()
{
    // A host may give the window no area for a moment (some do while it is minimised); a scale
    // of 0 has no inverse and would turn every mouse position inside the canvas into NaN.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    // A pure scale keeps the canvas at the top-left corner; any sliver the scaled canvas leaves
    // free shows the editor's black.
    canvas.setTransform (juce::AffineTransform::scale (canvasScale()));

    for (auto* overlay : {getOverlayComponent(), static_cast<juce::Component*> (getUpdateDialog())})
        if (overlay != nullptr)
            overlay->setBounds (getLocalBounds());
}

void VelmorScaledEditor::applyScale()
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    canvas.setTransform ({});
    setCanvasTransform();
    canvas.repaint();
    repaint();
}

void VelmorScaledEditor::setInternalSize (int width, int height)
{
    internalResize = true;
    setSize (width, height);
    internalResize = false;
}

void VelmorScaledEditor::fitToDisplay()
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto screenBounds = getScreenBounds();
    const auto ratio = screenBounds.getWidth() > 0 ? (double) screenBounds.getWidth() / getWidth() : 1.0;
    const auto allowance = WindowSizing::allowanceFor (scaleFromFile || userResized);

    std::optional<juce::Rectangle<int>> workArea;
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (screenBounds.getCentre()))
        workArea = display->userArea;

    const auto size = WindowSizing::fitSize ({getWidth(), getHeight()}, {baseWidth, baseHeight}, ratio, allowance, workArea);

    // The extra pixel makes hosts that ignore a request for the size they think the window
    // already has take the size anew.
    internalResize = true;
    setSize (size.width, size.height + 1);
    setSize (size.width, size.height);
    internalResize = false;

    if (!scaleFromFile && !userResized)
        lastAutoWidth = getWidth();
}

void VelmorScaledEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF000000));
}

void VelmorScaledEditor::resized()
{
    if (!setupDone)
        return;

    if (!internalResize && getPeer() != nullptr && getWidth() != lastAutoWidth)
        userResized = true;

    setCanvasTransform();
}

void VelmorScaledEditor::mouseDown (const juce::MouseEvent& e)
{
    // The editor hears every press inside it after the control did, focus grab included.
    focusKeeper.keyboardMayHaveMoved();

    if (!e.mods.isRightButtonDown())
        return;

    if (e.originalComponent == this)
    {
        if (e.eventTime == lastOwnRightClick)
            return;
        lastOwnRightClick = e.eventTime;
    }

    showUpdateCheckMenu (e);
}

void VelmorScaledEditor::mouseUp (const juce::MouseEvent&)
{
    // A release may have opened a field (a value box, the preset name entry) or the preset panel.
    focusKeeper.keyboardMayHaveMoved();
}

void VelmorScaledEditor::focusGained (FocusChangeType)
{
    focusKeeper.keyboardMayHaveMoved();
}

void VelmorScaledEditor::focusLost (FocusChangeType)
{
    focusKeeper.keyboardMayHaveMoved();
}

void VelmorScaledEditor::focusOfChildComponentChanged (FocusChangeType)
{
    focusKeeper.keyboardMayHaveMoved();
}

void VelmorScaledEditor::visibilityChanged()
{
    if (setupDone && isVisible())
        applyScale();
}

void VelmorScaledEditor::parentHierarchyChanged()
{
    if (setupDone && getPeer() != nullptr)
    {
        fitTicks = 0;
        applyScale();
    }
}

void VelmorScaledEditor::setScaleFactor (float newScale)
{
    juce::AudioProcessorEditor::setScaleFactor (newScale);

    if (setupDone)
        fitTicks = 0;
}

void VelmorScaledEditor::timerCallback()
{
    if (fitTicks < fitTickCount)
    {
        // Fitting sizes the window the editor sits in, so it waits for one. Until a host gives
        // the editor its window, this timer may run on the plug-in's own message thread while
        // the host's thread reads the editor's size; gaining the window restarts the count.
        if (fitTicks++ == 0 && getPeer() != nullptr)
            fitToDisplay();

        applyScale();
    }

    refreshUpdateDialog();
    timerTick();
#if JUCE_WINDOWS
    repaintFallback.check();
#endif

    // This tick and any other work outside the window's event handler may have read events
    // from the display server into the framework's queue, where they would wait for the next one.
    QueuedWindowEvents::dispatch();
}

void VelmorScaledEditor::writeScaleIfUserResized()
{
    if (setupDone && userResized && getWidth() > 0 && getWidth() != lastAutoWidth)
        WindowSettings::writeScale (windowSettingsFile, (double) getWidth() / baseWidth);
}
