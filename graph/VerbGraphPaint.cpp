// Painting of the graph frame: the cached static picture of the view, the live parts over it,
// and the toast on top.
#include "VerbGraph.h"

#include "GraphDrawing.h"
#include "OverlapView.h"
#include "ShapeView.h"
#include "ToneView.h"
#include "VerbGraphViewTab.h"

namespace
{
constexpr int generationsPerView = 1000000;
constexpr float narrowestTimeline = 60.0f;
constexpr int clipMargin = 3;
} // namespace

juce::Rectangle<int> VerbGraph::timelineBounds() const
{
    const auto timeline = frame.markerStrip.isEmpty() ? frame.plotArea : frame.markerStrip.getUnion (frame.plotArea);
    return timeline.getSmallestIntegerContainer();
}

void VerbGraph::drawStaticPicture (juce::Graphics& g, int view) const
{
    GraphDrawing::drawBackground (g, getLocalBounds().toFloat());
    GraphDrawing::drawHeader (g, frame.headerArea, frame.viewLabelArea, (float) tabs.back()->getRight(), view);

    switch (view)
    {
        case overlapView:
            OverlapView::drawGrid (g, frame.plotArea);
            OverlapView::drawLabels (g, frame);
            break;
        case shapeView:
            ShapeView::drawPicture (g, frame.graphArea, shownResult);
            break;
        default:
            ToneView::drawPicture (g, frame.graphArea, shownResult);
            break;
    }
}

void VerbGraph::drawOverlapContent (juce::Graphics& g)
{
    if (frame.graphArea.getWidth() < narrowestTimeline)
        return;

    // Note markers and the amber glow reach a few pixels past the plot's sides; drawn there, they
    // would be left behind, since a timeline-only repaint refreshes the timeline's rectangle alone.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (timelineBounds());
    timeline.update (processor.getOverlapHistory(), {frame.plotArea, frame.markerStrip});
    timeline.draw (g);

    if (!overlap.hasPlayingData)
        OverlapView::drawPlayHint (g, frame.plotArea);
}

void VerbGraph::drawReadout (juce::Graphics& g, int view) const
{
    const float decay = parameterValue (Param::decay, specOf (Param::decay).defaultValue);

    switch (view)
    {
        case overlapView:
            OverlapView::drawReadout (g, GraphLayout::overlapRowsFor (frame.readoutArea), OverlapView::readoutFor (overlap, decay),
                                      g.getClipBounds());
            break;
        case shapeView:
            ShapeView::drawReadout (g, frame.readoutArea, shownResult, decay, parameterValue (Param::predelay, 0.0f));
            break;
        default:
            ToneView::drawReadout (g, frame.readoutArea, shownResult);
            break;
    }
}

void VerbGraph::paint (juce::Graphics& g)
{
    const int view = currentView();
    const auto clip = g.getClipBounds();

    if (view != overlapView)
    {
        const int key = (shownGeneration % generationsPerView) + view * generationsPerView;
        graphLayer.paint (*this, g, key, [this, view] (juce::Graphics& lg)
                          { drawStaticPicture (lg, view); });
        // The toast's box alone is repainted while a knob keeps moving: no text to lay out there.
        if (clip.toFloat().intersects (frame.readoutArea))
            drawReadout (g, view);
    }
    else
    {
        // A repaint of the timeline alone does not need the static picture.
        if (timelineBounds().expanded (clipMargin).contains (clip))
        {
            g.setColour (juce::Colour (GraphDrawing::Colours::panel));
            g.fillRect (clip);
            OverlapView::drawGrid (g, frame.plotArea);
        }
        else
        {
            overlapLayer.paint (*this, g, 0, [this] (juce::Graphics& lg)
                                { drawStaticPicture (lg, overlapView); });
        }

        if (clip.toFloat().intersects (frame.graphArea))
            drawOverlapContent (g);
        if (clip.toFloat().intersects (frame.readoutArea))
            drawReadout (g, view);
    }

    GraphDrawing::drawToast (g, frame.graphArea, toastText, toastColour, toastTicks);
}
