/*
 * Builds and runs the reverb graph component. The constructor binds each entry of parameterTable
 * to its raw value and parameter object, hands the test hooks to the analyzer before starting its
 * thread, and creates one tab per view whose click selects it. selectView clamps the view, stores
 * it in the processor, repaints only the tabs whose selection changed and swaps the component
 * tooltip. Left and right arrows cycle the views while a tab has keyboard focus. The 50 ms timer
 * forwards to tick, and the destructor stops the timer before it stops the thread.
 */
#include "VerbGraph.h"

#include "GraphDrawing.h"
#include "VerbGraphAnalyzer.h"
#include "VerbGraphViewTab.h"
#include "editor/OnScreen.h"

#include <algorithm>
#include <cmath>

namespace
{
// Period of tick: 20 ticks a second.
constexpr int timerMs = 50;
// The destructor waits up to 15 s for the analyzer thread to leave a measurement.
constexpr int stopTimeoutMs = 15000;

// clang-format off
struct ViewText
{
    const char* tab;
    const char* tabTooltip;
    const char* viewTooltip;
};

// One entry per view, in the order of View, indexed by the view number; the array's size ties it
// to numViews.
const std::array<ViewText, VerbGraph::numViews> viewTexts{{
    {"OVERLAP", u8"響きが次の音にかぶる所を見る",
     u8"白＝入ってきた音、青＝響き、琥珀＝前の音の響きが次の音にかぶって濁っている所。DECAY を短く、DUCK を上げると減ります"},
    {"SHAPE", u8"響きの形（初期反射・テール・長さ）を見る",
     u8"いまの設定の響きの形（短いクリックを1発通した響き）。左の空き＝PRE-DELAY、白い縦線＝初期反射（Room・Hall）、青＝響きの尾。点線は DECAY（60 dB 下がるまで）。つまみを動かすと、その場で形が変わります"},
    {"TONE", u8"響きの音色と、帯域ごとの残る長さを見る",
     u8"上＝響きだけの高さのバランス／下＝高さごとの響きの長さ。低い音が長く残るとにごります。LOW DAMP を上げると低い音が早く消え、LOW CUT を上げると低い音そのものが減ります。HIGH DAMP は高い音を早く消します"},
}};
// clang-format on

juce::String fromUtf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

} // namespace

VerbGraph::VerbGraph (VelmorVerbAudioProcessor& p, AnalyzerHooks hooks)
    : processor (p)
    , lastParamValues ((size_t) numParams, 0.0f)
{
    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        // A parameter that is not found leaves null pointers here and a stored value of 0.
        rawParams[i] = processor.parameters.getRawParameterValue (parameterTable[i].id);
        params[i] = processor.parameters.getParameter (parameterTable[i].id);
        lastParamValues[i] = rawParams[i] != nullptr ? rawParams[i]->load() : 0.0f;
    }

    // The hooks must be in place before startThread below, because the analyzer calls them on its
    // own thread.
    analyzer = std::make_unique<Analyzer> (std::move (hooks.clock));
    analyzer->onSleep = std::move (hooks.onSleep);
    analyzer->onFullMeasurementStart = std::move (hooks.onFullMeasurementStart);

    for (int i = 0; i < numViews; ++i)
    {
        auto& tab = tabs[(size_t) i];
        // Each tab keeps its index, which selectView compares with the chosen view.
        tab = std::make_unique<ViewTab> (viewTexts[(size_t) i].tab, i, numViews);
        tab->setTooltip (fromUtf8 (viewTexts[(size_t) i].tabTooltip));
        tab->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        tab->setWantsKeyboardFocus (true);
        // A click does not take the focus, so keyPressed acts only after keyboard navigation has
        // put the focus on a tab.
        tab->setMouseClickGrabsKeyboardFocus (false);
        tab->onClick = [this, i]
        { selectView (i); };
        addAndMakeVisible (*tab);
    }

    setTitle ("Reverb graph");
    // The view is restored from the processor; selectView clamps it, so an out-of-range stored
    // value becomes the nearest view.
    selectView (processor.graphView);
    setOpaque (true);

    if (!analyzer->isThreadRunning())
        analyzer->startThread();

    startTimer (timerMs);
}

VerbGraph::~VerbGraph()
{
    stopTimer();
    // notify wakes the thread from its wait, so it sees the exit flag without sleeping out the
    // rest of its idle wait.
    analyzer->signalThreadShouldExit();
    analyzer->notify();
    analyzer->stopThread (stopTimeoutMs);
}

int VerbGraph::currentView() const noexcept
{
    // Clamped on every read, since anything may write the processor's value.
    return juce::jlimit (0, numViews - 1, processor.graphView);
}

void VerbGraph::selectView (int view)
{
    view = juce::jlimit (0, numViews - 1, view);
    processor.graphView = view;

    for (auto& tab : tabs)
    {
        const bool selected = tab->index == view;
        // Only a tab whose state changed is repainted.
        if (tab->selected != selected)
        {
            tab->selected = selected;
            tab->repaint();
        }
    }

    installViewTooltip();
    repaint();
}

void VerbGraph::installViewTooltip()
{
    const int view = currentView();
    // The tooltip is set only when the view changes; tooltipView starts at -1, so the first call
    // always sets it.
    if (view == tooltipView)
        return;

    tooltipView = view;
    setTooltip (fromUtf8 (viewTexts[(size_t) view].viewTooltip));
}

int VerbGraph::viewForArrowKey (const juce::KeyPress& key, int view)
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return -1;
    // Adding numViews before the modulo keeps the result non-negative: from view 0, (0 + 3 - 1) %
    // 3 = 2 wraps to TONE.
    if (key.getKeyCode() == juce::KeyPress::leftKey)
        return (view + numViews - 1) % numViews;
    if (key.getKeyCode() == juce::KeyPress::rightKey)
        return (view + 1) % numViews;
    return -1;
}

bool VerbGraph::keyPressed (const juce::KeyPress& key)
{
    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    const bool tabFocused = std::any_of (tabs.begin(), tabs.end(), [focused] (const auto& t)
                                         { return t.get() == focused; });
    if (!tabFocused)
        return false;

    const int view = viewForArrowKey (key, currentView());
    if (view < 0)
        return false;

    selectView (view);
    // Focus follows the selection, so the next arrow moves on from the newly selected tab.
    tabs[(size_t) view]->grabKeyboardFocus();
    return true;
}

juce::String VerbGraph::overlapReadoutTooltip (float percent)
{
    // The percentage is rounded first: 0.4 rounds to 0 and gets the first text, 0.6 rounds to 1
    // and gets the overlap text.
    if (juce::roundToInt (percent) < 1)
        return fromUtf8 (u8"次の音が響きを隠しています（濁りなし）。前の音の響きが、次の音より 15 dB 以上小さいと、次の音に隠れて聞こえません");
    return fromUtf8 (u8"前の音の響きが、次の音にかぶって濁っています（琥珀の所）。DECAY を短く、DUCK を上げると減ります");
}

juce::String VerbGraph::tooltipAt (juce::Point<float> position)
{
    // The special tooltip needs the OVERLAP view, playing data and a percentage actually on
    // screen; anywhere else the view tooltip set by installViewTooltip is returned.
    if (currentView() == overlapView && overlap.hasPlayingData && overlap.percentShown && frame.readoutArea.contains (position))
        return overlapReadoutTooltip (overlap.percentValue);

    return SettableTooltipClient::getTooltip();
}

juce::String VerbGraph::getTooltip()
{
    return tooltipAt (getMouseXYRelative().toFloat());
}

void VerbGraph::resized()
{
    frame = GraphLayout::frameFor ((float) getWidth(), (float) getHeight());

    // Tab widths come from their own texts, so tabBounds can size each tab to its label.
    std::array<float, numViews> widths{};
    for (size_t i = 0; i < widths.size(); ++i)
        widths[i] = GraphLayout::tabTextWidth (tabs[i]->getButtonText());

    const auto bounds = GraphLayout::tabBounds (frame, widths);
    for (size_t i = 0; i < bounds.size(); ++i)
        tabs[i]->setBounds (bounds[i]);

    // Both cached layers were drawn for the old size, so they are invalidated.
    overlapLayer.invalidate();
    graphLayer.invalidate();
}

void VerbGraph::timerCallback()
{
    tick();
}
