/*
 * Polls a MeterSource every timerMs for two input and two output channel levels, runs them through
 * MeterModel ballistics, and shows four bars with peak lines plus one held dB readout for input
 * and one for output. resized rebuilds the layout, the gradient and the cached background, and
 * sets lastBarPixels to -1 so the next tick repaints the whole bar area. Each tick turns every bar
 * top and peak line into a pixel step and repaints only rows whose step changed, recording in
 * drawnY where each is drawn. paint reads drawnY, not the live ballistics, so partial repaints
 * agree. Readouts are compared in tenths of a dB, and a change also notifies the accessibility
 * handler.
 */
#include "VerbMeter.h"

#include "OnScreen.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace
{
// About 30 ticks a second.
constexpr int timerMs = 33;
constexpr float barCornerRadius = 2.0f;

constexpr juce::uint32 windowColour = 0xFF0C0F16;
constexpr juce::uint32 panelColour = 0xFF161B26;
constexpr juce::uint32 markLineColour = 0xFF3A3F49;
constexpr juce::uint32 captionColour = 0xFF7F8A9C;
constexpr juce::uint32 slotColour = 0xFF14161A;
constexpr juce::uint32 peakLineColour = 0xD9FFFFFF;
constexpr juce::uint32 greenColour = 0xFF57B86A;
constexpr juce::uint32 yellowColour = 0xFFD8B13A;
constexpr juce::uint32 redColour = 0xFFE0565F;

// Scale marks in dB, drawn into the cached background.
constexpr std::array<int, 5> scaleMarksDb{0, -6, -12, -24, -36};

// What a screen reader hears for one readout.
juce::String spoken (const ValueHold& readout)
{
    // A readout MeterModel shows as "-inf" is read aloud as "silent"; any other gets " dB"
    // appended.
    const auto text = MeterModel::readoutText (readout);
    return text == "-inf" ? juce::String ("silent") : text + " dB";
}

// Exposes describeLevels as the meter's read-only accessible value; attempts to set it are
// ignored.
class LevelsValue : public juce::AccessibilityTextValueInterface
{
public:
    explicit LevelsValue (const VerbMeter& m)
        : meter (m)
    {
    }
    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return meter.describeLevels(); }
    void setValueAsString (const juce::String&) override {}

private:
    const VerbMeter& meter;
};
} // namespace

VerbMeter::VerbMeter (MeterSource& levelSource)
    : source (levelSource)
{
    // Opaque, since paint covers the whole bounds with the background before the bars.
    setOpaque (true);
    setTitle ("Level meter");
    setDescription ("Input and output peak levels");
    // Polling starts at construction; tick does nothing while the meter is off screen.
    startTimer (timerMs);
}

juce::String VerbMeter::describeLevels() const
{
    return "IN " + spoken (inReadout) + ", OUT " + spoken (outReadout);
}

std::unique_ptr<juce::AccessibilityHandler> VerbMeter::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::staticText, juce::AccessibilityActions{},
                                                         juce::AccessibilityHandler::Interfaces{std::make_unique<LevelsValue> (*this)});
}

void VerbMeter::resized()
{
    layout = MeterModel::layoutFor ((float) getWidth(), (float) getHeight());

    const auto& area = layout.barArea;
    // The gradient is fixed to the whole bar area, green from the bottom up to 55% of its height,
    // yellow at 78%, red at the top, so a bar filled partway shows only the lower colours.
    barGradient = juce::ColourGradient (juce::Colour (greenColour), 0.0f, area.getBottom(),
                                        juce::Colour (redColour), 0.0f, area.getY(), false);
    barGradient.addColour (0.55, juce::Colour (greenColour));
    barGradient.addColour (0.78, juce::Colour (yellowColour));

    // The cached picture is stale at a new size, and the -1s mark the next tick as a first draw.
    backgroundLayer.invalidate();
    lastBarPixels.fill (-1);
    // Resets what counts as drawn: each bar's top at its bottom (no fill) and NaN for its peak
    // line in slot i + 4 (no line).
    for (size_t i = 0; i < layout.barRects.size(); ++i)
    {
        drawnY[i] = layout.barRects[i].getBottom();
        drawnY[i + 4] = std::numeric_limits<float>::quiet_NaN();
    }
}

void VerbMeter::drawBackground (juce::Graphics& g) const
{
    g.fillAll (juce::Colour (windowColour));
    g.setColour (juce::Colour (panelColour));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);

    const auto& area = layout.barArea;
    g.setFont (juce::Font (13.0f));
    for (auto mark : scaleMarksDb)
    {
        // Each mark gets a 1-unit line on a whole row (floored y) across the right half of the bar
        // area, and a 14-high caption centred on y in the scale column.
        const auto y = MeterModel::Layout::yFor (area, (float) mark);
        g.setColour (juce::Colour (markLineColour));
        g.fillRect (juce::Rectangle<float> (area.getCentreX(), std::floor (y), area.getRight() - area.getCentreX(), 1.0f));
        g.setColour (juce::Colour (captionColour));
        g.drawText (juce::String (mark), juce::Rectangle<float> (layout.scaleColumn.getX(), y - 7.0f, layout.scaleColumn.getWidth(), 14.0f),
                    juce::Justification::centredRight, true);
    }

    g.setColour (juce::Colour (slotColour));
    // Empty slots under the bars, part of the cached picture.
    for (auto& bar : layout.barRects)
        g.fillRoundedRectangle (bar, 2.0f);

    g.setColour (juce::Colour (captionColour));
    g.setFont (juce::Font (12.0f, juce::Font::bold));
    const auto& title = layout.titleRow;
    g.drawText ("IN", juce::Rectangle<float> (layout.inPair.getX(), title.getY(), layout.inPair.getWidth(), title.getHeight()),
                juce::Justification::centred, true);
    g.drawText ("OUT", juce::Rectangle<float> (layout.outPair.getX(), title.getY(), layout.outPair.getWidth(), title.getHeight()),
                juce::Justification::centred, true);
}

void VerbMeter::paint (juce::Graphics& g)
{
    // drawBackground supplies the cached picture of panel, scale, slots and titles.
    backgroundLayer.paint (*this, g, 0, [this] (juce::Graphics& picture)
                           { drawBackground (picture); });

    // The bars and lines where the last repaint put them, not where the ballistics have moved
    // since by less than half a pixel: whatever part of the meter is painted, it all agrees.
    if (g.clipRegionIntersects (layout.barArea.getSmallestIntegerContainer()))
    {
        g.setGradientFill (barGradient);
        for (size_t i = 0; i < layout.barRects.size(); ++i)
        {
            const auto& bar = layout.barRects[i];
            // A drawn top at the bar's bottom means nothing to fill.
            if (drawnY[i] < bar.getBottom())
                g.fillRoundedRectangle (bar.withTop (drawnY[i]), barCornerRadius);
        }

        g.setColour (juce::Colour (peakLineColour));
        for (size_t i = 0; i < layout.barRects.size(); ++i)
        {
            const auto& bar = layout.barRects[i];
            // NaN marks a peak line that is not drawn; zero-width bars are skipped too.
            if (!std::isnan (drawnY[i + 4]) && bar.getWidth() > 0.0f)
                g.fillRect (juce::Rectangle<float> (bar.getX(), drawnY[i + 4], bar.getWidth(), 1.0f));
        }
    }

    if (g.clipRegionIntersects (layout.numberArea().getSmallestIntegerContainer()))
    {
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (13.0f, juce::Font::bold));
        const auto& row = layout.numberRow;
        const auto drawReadout = [&] (const ValueHold& readout, const juce::Rectangle<float>& pair)
        {
            // Each readout box is its pair's width plus 2 on each side, on the number row, in
            // whole pixels; drawFittedText keeps one line and may squeeze the text to 85% width.
            const juce::Rectangle<int> box (juce::roundToInt (pair.getX() - 2.0f), juce::roundToInt (row.getY()),
                                            juce::roundToInt (pair.getWidth() + 4.0f), juce::roundToInt (row.getHeight()));
            g.drawFittedText (MeterModel::readoutText (readout), box, juce::Justification::centred, 1, 0.85f);
        };
        drawReadout (inReadout, layout.inPair);
        drawReadout (outReadout, layout.outPair);
    }
}

void VerbMeter::timerCallback()
{
    tick();

    // onFrame runs after every tick while on screen, even when the tick repainted nothing.
    if (onFrame != nullptr && isOnScreen (*this))
        onFrame();
}

VerbMeter::Repaint VerbMeter::tick()
{
    // Off screen, the ballistics, readouts and pixel records stay frozen and an empty Repaint is
    // returned.
    if (!isOnScreen (*this))
        return {};

    // Slots 0 and 1 come from getLevel (false, …) and feed the IN readout; slots 2 and 3 come from
    // getLevel (true, …) and feed OUT.
    ballistics.step ({MeterModel::levelToDb (source.getLevel (false, 0)), MeterModel::levelToDb (source.getLevel (false, 1)),
                      MeterModel::levelToDb (source.getLevel (true, 0)), MeterModel::levelToDb (source.getLevel (true, 1))});
    // Each readout takes the louder peak of its channel pair.
    inReadout.push (juce::jmax (ballistics.peakDb[0], ballistics.peakDb[1]));
    outReadout.push (juce::jmax (ballistics.peakDb[2], ballistics.peakDb[3]));

    Repaint repainted;
    // Both updates run every tick; their flags say which of them changed, and areas collects every
    // rectangle they repainted.
    repainted.bars = updateBarPixels (repainted.areas);
    repainted.numbers = updateNumbers (repainted.areas);
    return repainted;
}

void VerbMeter::askRepaint (juce::Rectangle<float> area, juce::RectangleList<int>& areas)
{
    // Rounds outward to whole pixels and clips to the meter; an area wholly outside is neither
    // repainted nor recorded.
    const auto pixels = area.getSmallestIntegerContainer().getIntersection (getLocalBounds());
    if (pixels.isEmpty())
        return;

    repaint (pixels);
    areas.add (pixels);
}

bool VerbMeter::updateBarPixels (juce::RectangleList<int>& areas)
{
    // Twice the display scale, so a step is half a device pixel: at scale 1.5 one logical unit
    // holds 3 steps.
    const auto pixelsPerUnit = 2.0f * (float) juce::Component::getApproximateScaleFactorForComponent (this);

    std::array<int, 8> pixels{};
    std::array<float, 8> y{};
    for (size_t i = 0; i < layout.barRects.size(); ++i)
    {
        const auto& bar = layout.barRects[i];
        pixels[i] = MeterModel::pixelPosition (bar, ballistics.levelDb[i], pixelsPerUnit);
        pixels[i + 4] = MeterModel::pixelPosition (bar, ballistics.peakDb[i], pixelsPerUnit);
        // A silent bar sits at its bottom and a silent peak is NaN; a peak line is floored onto a
        // whole row.
        y[i] = MeterModel::isSilent (ballistics.levelDb[i]) ? bar.getBottom() : MeterModel::Layout::yFor (bar, ballistics.levelDb[i]);
        y[i + 4] = MeterModel::isSilent (ballistics.peakDb[i]) ? std::numeric_limits<float>::quiet_NaN()
                                                                : std::floor (MeterModel::Layout::yFor (bar, ballistics.peakDb[i]));
    }

    // No step changed: no repaint, and drawnY is left as it is.
    if (pixels == lastBarPixels)
        return false;

    // A -1 left by construction or resized means nothing has been drawn at this size yet.
    const bool firstDraw = std::find (lastBarPixels.begin(), lastBarPixels.end(), -1) != lastBarPixels.end();
    if (firstDraw)
    {
        askRepaint (layout.barArea, areas);
    }
    else
    {
        // The gradient stays where it is and a bar is solid below its rounded top, so only the
        // rows between a bar's old and new top change (with the top's corners, which take up to
        // twice their radius, and a row of antialiasing), and the rows of a peak line that moved.
        constexpr float topCorners = 2.0f * barCornerRadius + 1.0f;
        for (size_t i = 0; i < layout.barRects.size(); ++i)
        {
            // Widened by 1 on each side to cover antialiased edges.
            const auto columns = layout.barRects[i].expanded (1.0f, 0.0f);
            // Repaints from one row above the higher top down to the lower top plus topCorners: a
            // top moving from 100 to 90 with radius 2 repaints 89 to 105.
            if (pixels[i] != lastBarPixels[i])
                askRepaint (juce::Rectangle<float>::leftTopRightBottom (columns.getX(), std::min (y[i], drawnY[i]) - 1.0f, columns.getRight(),
                                                                        std::max (y[i], drawnY[i]) + topCorners),
                            areas);

            // The new row and the old one each get a 3-row strip, one above to one below, so the
            // old line is erased and the new one is drawn; NaN rows are skipped.
            if (pixels[i + 4] != lastBarPixels[i + 4])
                for (const auto line : {y[i + 4], drawnY[i + 4]})
                    if (!std::isnan (line))
                        askRepaint (columns.withY (line - 1.0f).withHeight (3.0f), areas);
        }
    }

    // A bar or line that moved by less than half a pixel stays where it is drawn.
    for (size_t k = 0; k < pixels.size(); ++k)
        if (firstDraw || pixels[k] != lastBarPixels[k])
            drawnY[k] = y[k];
    // The next tick compares its steps with these.
    lastBarPixels = pixels;
    return true;
}

bool VerbMeter::updateNumbers (juce::RectangleList<int>& areas)
{
    // Compared in tenths of a dB, so smaller changes cause no repaint or announcement.
    const std::array<int, 2> numbers{MeterModel::readoutTenths (inReadout), MeterModel::readoutTenths (outReadout)};
    if (numbers == lastNumbers)
        return false;

    lastNumbers = numbers;
    askRepaint (layout.numberArea(), areas);

    // Screen readers hear a change only when a readout's tenths change, not on every bar move.
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
    return true;
}
