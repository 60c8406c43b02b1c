// The editor as hosts on Linux show it: a child X window inside the host's top-level window. The
// host's window is the one the user minimises; the editor's own window never is.
#include "MainEditorSupport.h"
#include "PlayingThread.h"
#include "WindowManagerCheck.h"
#include "editor/OnScreen.h"

namespace
{
/** Counts the paints of the component it is set on (the framework paints the component into an
    image and hands it here), and draws the picture as usual. */
struct PaintCounter : juce::ImageEffectFilter
{
    int count = 0;

    void applyEffect (juce::Image& image, juce::Graphics& g, float, float alpha) override
    {
        ++count;
        g.setOpacity (alpha);
        g.drawImageAt (image, 0, 0);
    }
};

/** The host's top-level window: a title bar from the window manager and an empty plug-in area
    that the editor's own window is put into. */
class HostWindow : public juce::DocumentWindow
{
public:
    HostWindow()
        : juce::DocumentWindow ("Host", juce::Colours::darkgrey, juce::DocumentWindow::allButtons, false)
    {
        setUsingNativeTitleBar (true);
        area.setSize (800, 450);
        setContentNonOwned (&area, true);
        addToDesktop();
        setVisible (true);
    }

    void closeButtonPressed() override {}

    juce::Component area;
};
} // namespace

TEST (EmbeddedEditor, AMinimisedHostWindowStopsTheGraphAndTheMeter)
{
    ASSERT_TRUE (windowManagerIsRunning()) << "run through scripts/with-window-manager.sh";
    reportXErrorsInsteadOfExiting();

    TemporaryFolder scratch;
    OwnPresetFolder presets{scratch.folder};
    VelmorVerbAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    HostWindow host;
    ASSERT_TRUE (dispatchUntil ([&]
                                { return host.getPeer() != nullptr && host.isShowing(); }));

    auto editor = std::make_unique<VelmorVerbAudioProcessorEditor> (processor, scratch.folder);
    editor->setVisible (true);
    editor->addToDesktop (0, host.getPeer()->getNativeHandle()); // as the plug-in wrapper embeds it
    ASSERT_NE (editor->getPeer(), nullptr);
    editor->getGraph().selectView (VerbGraph::overlapView); // moves with every note played

    PaintCounter graphPaints, meterPaints;
    editor->getGraph().setComponentEffect (&graphPaints);
    editor->getMeter().setComponentEffect (&meterPaints);

    const auto paintsIn = [&] (int ms)
    {
        graphPaints.count = meterPaints.count = 0;
        dispatchUntil ([]
                       { return false; },
                       ms);
        return std::pair{graphPaints.count, meterPaints.count};
    };

    {
        PlayingThread playing (processor, 480, 48000.0);
        ASSERT_TRUE (dispatchUntil ([&]
                                    { return isOnScreen (editor->getMeter()) && editor->isShowing(); }));

        // Shown, both keep painting: a few paints each, however slowly a sanitizer build or a
        // busy machine runs the timers.
        const auto keepPainting = [&]
        {
            graphPaints.count = meterPaints.count = 0;
            return dispatchUntil ([&]
                                  { return graphPaints.count > 5 && meterPaints.count > 5; },
                                  15000);
        };
        EXPECT_TRUE (keepPainting()) << "shown: the graph painted " << graphPaints.count << " times, the meter " << meterPaints.count;

        host.setMinimised (true);
        ASSERT_TRUE (dispatchUntil ([&]
                                    { return host.getPeer()->isMinimised(); }))
            << "the window manager did not minimise the host's window";
        EXPECT_FALSE (editor->getPeer()->isMinimised()); // a child window: its own state says nothing

        // The host's state is asked again once the last answer is a quarter of a second old.
        ASSERT_TRUE (dispatchUntil ([&]
                                    { return !isOnScreen (editor->getMeter()) && !isOnScreen (editor->getGraph()); },
                                    1000));
        // Repaints asked for before the timers stopped may still be on their way (a slow build,
        // a busy machine): wait for a quiet fifth of a second. Running timers repaint many times
        // in one, so this never goes quiet while they run.
        bool quiet = false;
        for (int attempt = 0; attempt < 10 && !quiet; ++attempt)
            quiet = paintsIn (200) == std::pair{0, 0};
        ASSERT_TRUE (quiet) << "the graph or the meter kept painting in a minimised window";
        const auto minimised = paintsIn (1500);
        EXPECT_EQ (minimised.first, 0);
        EXPECT_EQ (minimised.second, 0);

        host.setMinimised (false);
        ASSERT_TRUE (dispatchUntil ([&]
                                    { return !host.getPeer()->isMinimised(); }));
        ASSERT_TRUE (dispatchUntil ([&]
                                    { return isOnScreen (editor->getMeter()) && isOnScreen (editor->getGraph()); },
                                    1000));
        EXPECT_TRUE (keepPainting()) << "restored: the graph painted " << graphPaints.count << " times, the meter " << meterPaints.count;
    }

    editor->getGraph().setComponentEffect (nullptr);
    editor->getMeter().setComponentEffect (nullptr);
    editor->removeFromDesktop();
    editor.reset();
    processor.releaseResources();
}
