// Painting of the graph frame: the cached static picture of the view, the live parts over it,
// and the toast on top.
#include "VerbGraph.h"

#include "GraphDrawing.h"
#include "VerbGraphViewTab.h"

namespace
{
constexpr int generationsPerView = 1000000;
constexpr float narrowestTimeline = 60.0f;
constexpr float hintHeight = 46.0f;
constexpr int clipMargin = 3;

// Shown on an empty timeline: what the view will show once audio plays.
void drawPlayHint (juce::Graphics& g, juce::Rectangle<float> plot)
{
    const auto block = juce::Rectangle<float> (plot.getX() + 8.0f, plot.getCentreY() - hintHeight / 2.0f, plot.getWidth() - 16.0f, hintHeight)
                           .toNearestInt();
    if (block.getWidth() <= 0)
        return;

    auto area = block;
    g.setColour (juce::Colour (0xe67f8a9c));
    g.setFont (GraphDrawing::font (13.0f, true));
    g.drawFittedText (juce::String (juce::CharPointer_UTF8 ("Play audio \xe2\x80\x94 amber shows where the reverb runs into the next note")),
                      area.removeFromTop (22), juce::Justification::centred, 1, 0.8f);

    g.setColour (juce::Colour (0xff8f99a8));
    g.setFont (GraphDrawing::font (14.0f, true));
    g.drawFittedText (juce::String (juce::CharPointer_UTF8 (u8"音を流すと、響きが次の音にかぶる所が琥珀になります")),
                      area.removeFromTop (24), juce::Justification::centred, 1, 0.8f);
}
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

    // Until a measurement of what this view shows has arrived, it says that one is on the way.
    const bool hasPicture = shownResult.valid && (view != toneView || !shownResult.spectrumHz.empty());
    if (view != overlapView && !hasPicture)
        GraphDrawing::drawMeasuringMessage (g, frame.graphArea);
}

void VerbGraph::drawOverlapContent (juce::Graphics& g) const
{
    if (frame.graphArea.getWidth() < narrowestTimeline)
        return;

    if (!overlap.hasPlayingData)
        drawPlayHint (g, frame.plotArea);
}

void VerbGraph::paint (juce::Graphics& g)
{
    const int view = currentView();

    if (view != overlapView)
    {
        const int key = (shownGeneration % generationsPerView) + view * generationsPerView;
        graphLayer.paint (*this, g, key, [this, view] (juce::Graphics& lg)
                          { drawStaticPicture (lg, view); });
    }
    else
    {
        const auto clip = g.getClipBounds();

        // A repaint of the timeline alone does not need the static picture.
        if (timelineBounds().expanded (clipMargin).contains (clip))
        {
            g.setColour (juce::Colour (GraphDrawing::Colours::panel));
            g.fillRect (clip);
        }
        else
        {
            overlapLayer.paint (*this, g, 0, [this] (juce::Graphics& lg)
                                { drawStaticPicture (lg, overlapView); });
        }

        if (clip.toFloat().intersects (frame.graphArea))
            drawOverlapContent (g);
    }

    GraphDrawing::drawToast (g, frame.graphArea, toastText, toastColour, toastTicks);
}
