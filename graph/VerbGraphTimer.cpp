// The graph's 50 ms tick: toast, view sync, overlap statistics, measurement requests, result
// pickup and the repaint of only what changed.
#include "VerbGraph.h"

#include "GraphDrawing.h"
#include "PreviewMerge.h"
#include "ShapeView.h"
#include "ToneView.h"
#include "VerbGraphAnalyzer.h"
#include "VerbGraphViewTab.h"
#include "editor/OnScreen.h"

#include <cmath>

namespace
{
// A parameter counts as moved only when it differs from its last seen value by more than this;
// smaller drifts neither raise a toast nor update lastParamValues.
constexpr float changeThreshold = 0.0001f;
constexpr float rowMargin = 3.0f;

// Change keys only need to differ when a value they are made of differs.
int64_t combineKey (std::initializer_list<int64_t> values)
{
    // Multiply-and-add in unsigned arithmetic, so wrap-around is defined; order matters, e.g. {1,
    // 2} and {2, 1} give different keys. Collisions are possible, and a collision only costs one
    // missed repaint.
    int64_t key = 17;
    for (auto v : values)
        key = (int64_t) ((uint64_t) key * 1000003u + (uint64_t) v);
    return key;
}

int64_t textKey (const juce::String& text) { return text.hashCode64(); }

int64_t textKey (const GraphDrawing::TextBlock& block)
{
    // Both strings, the colour and the weight go in, so any visible change to the block changes
    // its key.
    return combineKey ({block.first.hashCode64(), block.second.hashCode64(), (int64_t) block.colour.getARGB(), block.bold ? 1 : 0});
}

bool sameMeasuredSettings (const VerbSettings& a, const VerbSettings& b)
{
    // Duck and mix are left out: requestMeasurement overwrites both before comparing, so they
    // never differ.
    return a.type == b.type && a.size == b.size && a.decay == b.decay && a.predelay == b.predelay && a.lowcut == b.lowcut && a.lowdamp == b.lowdamp && a.highdamp == b.highdamp;
}
} // namespace

const VerbGraph::TickReport& VerbGraph::tick()
{
    // Cleared on every tick; an off-screen graph returns this empty report and does no other work.
    report = {};

    if (!isOnScreen (*this))
        return report;

    // The order matters: toast, overlap statistics and result pickup must all be current before
    // repaintChanged compares them with the previous tick.
    scanForToast();

    const int view = currentView();
    // Brings the tab highlight back in line when the view changed without a tab click.
    if (!tabs[(size_t) view]->selected)
        selectView (view);
    installViewTooltip();

    overlap.update (processor.getOverlapHistory());

    // The overlap view draws live history, so it needs no measurement.
    if (view != overlapView)
        requestMeasurement (view);

    pickUpResult();
    repaintChanged (view);
    return report;
}

float VerbGraph::parameterValue (Param param, float missing) const noexcept
{
    // A parameter without a pointer reads as `missing`.
    const auto* value = rawParams[(size_t) param];
    return value != nullptr ? value->load (std::memory_order_relaxed) : missing;
}

void VerbGraph::scanForToast()
{
    int changed = 0;

    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        const float v = rawParams[i] != nullptr ? rawParams[i]->load (std::memory_order_relaxed) : 0.0f;
        if (std::abs (v - lastParamValues[i]) <= changeThreshold)
            continue;

        lastParamValues[i] = v;
        const auto& spec = parameterTable[i];
        toastColour = juce::Colour (styleOf (spec.section).colour);
        // Text is the caption, two spaces, then the parameter's value text; the latest changed
        // parameter wins.
        toastText = juce::String (spec.caption) + "  " + (params[i] != nullptr ? params[i]->getCurrentValueAsText() : juce::String());
        toastTicks = GraphDrawing::toastTicksFull;
        ++changed;
    }

    // A preset load, an A/B switch or an undo moves several controls at once: no single one to name.
    if (changed > 1)
        toastTicks = 0;

    if (toastTicks > 0)
        --toastTicks;
}

void VerbGraph::pickUpResult()
{
    // Nothing new from the analyzer leaves the shown result untouched.
    if (!analyzer->fetch (incomingResult, shownGeneration))
        return;

    // A preview result takes the parts it did not measure from the last full, valid result; only a
    // full, valid result becomes that new basis.
    if (incomingResult.preview)
        PreviewMerge::keepUnmeasured (incomingResult, lastFullResult);
    else if (incomingResult.full && incomingResult.valid)
        lastFullResult = incomingResult;

    // Swapping moves the vectors instead of copying them.
    std::swap (shownResult, incomingResult);
}

void VerbGraph::requestMeasurement (int view)
{
    auto settings = processor.makeEngineSettings();
    settings.duck = 0.0f; // the measurement is of the fully wet, unducked reverb
    settings.mix = 1.0f;
    const bool full = view == toneView;

    // Skips a request that the last one already covers. Example: TONE then SHAPE with the same
    // settings posts nothing, since the full request covers both; SHAPE then TONE posts one full
    // request.
    if (hasLastRequest && sameMeasuredSettings (settings, lastRequest) && (!full || lastRequestHadTone))
        return;

    analyzer->request (settings, full);
    lastRequest = settings;
    lastRequestHadTone = full;
    hasLastRequest = true;
    ++requestsPosted;
    report.requestPosted = true;
}

int64_t VerbGraph::measuredReadoutFingerprint (int view, float decay, float predelay) const
{
    if (view == shapeView)
    {
        const auto r = ShapeView::readoutFor (shownResult, decay, predelay);
        return combineKey ({textKey (r.decay), textKey (r.measured), textKey (r.preDelay), textKey (r.early)});
    }

    const auto r = ToneView::readoutFor (shownResult);
    int64_t key = combineKey ({textKey (r.lows), textKey (r.mids), textKey (r.highs), (int64_t) r.lowsColour.getARGB(), r.numVerdictBlocks});
    for (int i = 0; i < r.numVerdictBlocks; ++i)
        key = combineKey ({key, textKey (r.verdict[(size_t) i])});
    return key;
}

void VerbGraph::askRepaint (juce::Rectangle<float> area)
{
    // Clipped to the component and rounded outwards to whole pixels; nothing is asked for when
    // none of the area remains.
    const auto r = area.getIntersection (getLocalBounds().toFloat()).getSmallestIntegerContainer();
    if (r.isEmpty())
        return;

    // While repaints wait for a frame, they are queued until frameTick.
    if (repaintsWaitForFrame)
        waitingRepaints.add (r);
    else
        repaint (r);

    // Only the first repaints.size() rectangles are recorded; any further ones are still
    // repainted.
    if (report.numRepaints < (int) report.repaints.size())
        report.repaints[(size_t) report.numRepaints++] = r;
}

void VerbGraph::setRepaintsWaitForFrame (bool wait)
{
    repaintsWaitForFrame = wait;
    // Turning waiting off flushes the queue at once.
    if (!wait)
        frameTick();
}

void VerbGraph::frameTick()
{
    for (const auto& r : waitingRepaints)
        repaint (r);
    waitingRepaints.clear();
}

void VerbGraph::repaintChanged (int view)
{
    bool contentChanged = false;

    if (view == overlapView)
    {
        const auto& history = processor.getOverlapHistory();
        const int32_t count = history.framesPublished.load (std::memory_order_acquire);
        const bool active = OverlapDisplay::isActive (history, count);
        // New frames count as a change unless the history is inactive both now and on the last
        // tick. Example: the count goes from 40 to 41 while inactive on both ticks, so there is no
        // repaint.
        contentChanged = !(count == lastFrameCount || (!active && !lastHistoryActive));
        lastFrameCount = count;
        lastHistoryActive = active;

        if (overlap.hasPlayingData != lastHasData)
            contentChanged = true;
    }
    // Kept up to date in every view, so switching back to overlap compares against fresh state.
    lastHasData = overlap.hasPlayingData;

    if (shownGeneration != lastDrawnGeneration)
    {
        contentChanged = true;
        lastDrawnGeneration = shownGeneration;
    }

    // A toast that fades, or names a control of another colour, changes its frame around the whole
    // graph; one held at full strength by a knob that keeps moving (a host's automation) changes
    // only the text in its box.
    const bool toastFading = toastTicks != lastToastTicks || (toastTicks > 0 && toastColour != lastToastColour);
    const bool toastTextChanged = toastTicks > 0 && toastText != lastToastText;
    lastToastTicks = toastTicks;
    lastToastText = toastText;
    lastToastColour = toastColour;
    contentChanged = contentChanged || toastFading;

    const bool percentShown = overlap.hasPlayingData && overlap.percentShown;
    const float decay = parameterValue (Param::decay, specOf (Param::decay).defaultValue);
    const float predelay = parameterValue (Param::predelay, 0.0f);

    // The keys hold only what the current view's readout shows: the overlap statistics keep
    // moving while audio plays, and a measured view must not repaint its readout for them.
    std::array<int64_t, 4> keys{};

    if (view == overlapView)
    {
        // One key per readout row: percent, decay to 0.01, and level to 0.1 (-99999 while hidden).
        // The fourth key is a constant that marks this view.
        keys = {combineKey ({view, overlap.hasPlayingData ? 1 : 0, percentShown ? juce::roundToInt (overlap.percentValue) : -1}),
                combineKey ({view, juce::roundToInt (100.0f * decay)}),
                combineKey ({view, overlap.levelShown ? juce::roundToInt (10.0f * overlap.levelValue) : -99999}),
                combineKey ({-1})};
    }
    else
    {
        // The texts are worked out again only when what they are made of changes.
        const int64_t inputs = combineKey ({view, shownGeneration, view == shapeView ? juce::roundToInt (10000.0f * decay) : 0,
                                            view == shapeView ? juce::roundToInt (1000.0f * predelay) : 0});
        // The fingerprint is rebuilt only when its inputs move: decay to 0.0001, predelay to
        // 0.001, or a new result.
        if (inputs != measuredReadoutInputs)
        {
            measuredReadoutInputs = inputs;
            measuredReadoutKey = combineKey ({view, measuredReadoutFingerprint (view, decay, predelay)});
        }
        // Measured views put their whole readout in the fourth key; the first three stay constant.
        keys = {combineKey ({view}), combineKey ({view}), combineKey ({view}), measuredReadoutKey};
    }

    if (contentChanged)
    {
        // In the overlap view, a change with no fading toast repaints only the timeline, matching
        // the timeline-only path in paint.
        if (view != overlapView || toastFading)
            askRepaint (frame.graphArea);
        else
            askRepaint (frame.markerStrip.isEmpty() ? frame.plotArea : frame.markerStrip.getUnion (frame.plotArea));
    }

    // Skipped when the whole graph area is already being repainted.
    if (toastTextChanged && !(contentChanged && (view != overlapView || toastFading)))
        askRepaint (GraphDrawing::toastBox (frame.graphArea).expanded (1.0f));

    // An equal fourth key means the last tick was also the overlap view, so only rows whose keys
    // moved are repainted. Coming from a measured view, the keys differ and the whole readout is
    // repainted.
    if (view == overlapView && keys[3] == lastKeys[3])
    {
        const auto rows = GraphLayout::overlapRowsFor (frame.readoutArea);
        if (keys[0] != lastKeys[0])
            askRepaint (rows.number.getUnion (rows.verdict1).getUnion (rows.verdict2).expanded (rowMargin));
        if (keys[1] != lastKeys[1])
            askRepaint (rows.decay.expanded (rowMargin));
        if (keys[2] != lastKeys[2])
            askRepaint (rows.reverb.expanded (rowMargin));
    }
    else if (keys != lastKeys)
    {
        askRepaint (frame.readoutArea);
    }

    // Saved after the comparison so the next tick compares against this one.
    lastKeys = keys;
}
