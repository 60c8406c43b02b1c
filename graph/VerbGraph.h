#pragma once

#include "GraphLayout.h"
#include "OverlapDisplay.h"
#include "OverlapTimeline.h"
#include "editor/CachedLayer.h"
#include "measure/AnalysisResult.h"
#include "plugin/VelmorVerbAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The reverb graph: the live OVERLAP timeline, and the measured SHAPE and TONE of the current
// settings, chosen with three tabs in its header. A 50 ms timer watches the parameters (a toast
// names the control just moved), asks the analyzer thread to measure new settings, picks up its
// results and repaints only what changed. The selected view lives in the processor, so it
// outlasts the editor.
class VerbGraph : public juce::Component, public juce::SettableTooltipClient, private juce::Timer
{
public:
    class Analyzer;
    class ViewTab;

    enum View
    {
        overlapView = 0,
        shapeView = 1,
        toneView = 2
    };
    static constexpr int numViews = 3;
    static constexpr int numParams = (int) numParameters;

    // For tests: the analyzer's clock and the hooks it calls on its own thread, set before the
    // thread starts.
    struct AnalyzerHooks
    {
        std::function<double()> clock;
        std::function<void()> onSleep;
        std::function<void()> onFullMeasurementStart;
    };

    explicit VerbGraph (VelmorVerbAudioProcessor& processor, AnalyzerHooks hooks = {});
    ~VerbGraph() override;

    void selectView (int view);

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    juce::String getTooltip() override;

    // What one tick did: whether it posted a measurement request, and the rectangles it asked
    // to repaint.
    struct TickReport
    {
        bool requestPosted = false;
        int numRepaints = 0;
        std::array<juce::Rectangle<int>, 4> repaints;
    };

    // The timer's work; nothing at all happens while the graph is not on screen.
    const TickReport& tick();

    // In an editor with a display clock, what the ticks ask to repaint waits for the clock's next
    // frame (`frameTick`), so that the graph is drawn in the same pass as the rest of the frame
    // instead of in a pass of its own. Off by default: the window is asked at once.
    void setRepaintsWaitForFrame (bool wait);
    void frameTick();

    // The view an arrow key on a focused tab moves to from `view`, or -1 for any other key.
    static int viewForArrowKey (const juce::KeyPress& key, int view);

    // The tooltip for the mouse at `position`: the readout column of the OVERLAP view explains
    // the shown percentage, everything else shows the view's own tooltip.
    juce::String tooltipAt (juce::Point<float> position);

    // The tooltip the readout column of the OVERLAP view shows for a shown percentage.
    static juce::String overlapReadoutTooltip (float percent);

    ViewTab& getTab (int index) const { return *tabs[(size_t) index]; }
    const GraphLayout::Frame& getFrame() const noexcept { return frame; }
    const juce::String& getToastText() const noexcept { return toastText; }
    juce::Colour getToastColour() const noexcept { return toastColour; }
    int getToastTicks() const noexcept { return toastTicks; }
    int getRequestsPosted() const noexcept { return requestsPosted; }
    bool lastRequestWasFull() const noexcept { return lastRequestHadTone; }
    int getShownGeneration() const noexcept { return shownGeneration; }
    const AnalysisResult& getShownResult() const noexcept { return shownResult; }
    const OverlapDisplay& getOverlapDisplay() const noexcept { return overlap; }
    const CachedLayer& getGraphLayer() const noexcept { return graphLayer; }
    const CachedLayer& getOverlapLayer() const noexcept { return overlapLayer; }
    const OverlapTimeline& getTimeline() const noexcept { return timeline; }

private:
    void timerCallback() override;
    int currentView() const noexcept;
    void installViewTooltip();
    void scanForToast();
    void requestMeasurement (int view);
    void pickUpResult();
    void repaintChanged (int view);
    void askRepaint (juce::Rectangle<float> area);
    int64_t measuredReadoutFingerprint (int view, float decay, float predelay) const;

    void drawStaticPicture (juce::Graphics&, int view) const;
    void drawOverlapContent (juce::Graphics&);
    void drawReadout (juce::Graphics&, int view) const;
    juce::Rectangle<int> timelineBounds() const;
    float parameterValue (Param param, float missing) const noexcept;

    VelmorVerbAudioProcessor& processor;
    std::array<std::unique_ptr<ViewTab>, numViews> tabs;
    GraphLayout::Frame frame;
    int tooltipView = -1;
    juce::Colour toastColour{juce::Colours::transparentBlack};
    juce::String toastText;
    int toastTicks = 0;
    std::array<std::atomic<float>*, numParams> rawParams{};
    std::array<juce::RangedAudioParameter*, numParams> params{};
    std::vector<float> lastParamValues;
    OverlapDisplay overlap;
    OverlapTimeline timeline; // the OVERLAP paths, kept so that painting does not allocate
    std::unique_ptr<Analyzer> analyzer;
    AnalysisResult shownResult;    // a preview with what it cannot measure kept from lastFullResult
    AnalysisResult lastFullResult; // the last final result with the tone analysis
    AnalysisResult incomingResult; // storage for the result being picked up
    int shownGeneration = 0;
    VerbSettings lastRequest;
    bool lastRequestHadTone = false;
    bool hasLastRequest = false;
    int requestsPosted = 0;
    CachedLayer overlapLayer, graphLayer;

    // Repaint bookkeeping of the timer.
    int32_t lastFrameCount = 0;
    bool lastHistoryActive = false;
    bool lastHasData = false;
    int lastDrawnGeneration = 0;
    int lastToastTicks = 0;
    juce::String lastToastText;
    juce::Colour lastToastColour;
    std::array<int64_t, 4> lastKeys{};
    int64_t measuredReadoutInputs = 0, measuredReadoutKey = 0; // what the SHAPE or TONE readout was made of, and its texts
    TickReport report;
    bool repaintsWaitForFrame = false;
    juce::RectangleList<int> waitingRepaints; // asked by the ticks since the last frame

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerbGraph)
};
