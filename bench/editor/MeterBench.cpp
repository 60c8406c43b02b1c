// Cost of painting the level meter at the editor's size (110 x 272), at display scales 1 and 2:
// a full paint (the static background drawn again) against a repaint of an unchanged meter
// (the cached background blitted, then bars, peak lines and numbers), the repaints a tick asks
// for (bar area or number row only), and the timer tick itself.
//
//   velmor_meter_bench [paints] [repeats]
//
// Build in Release. Times are thread CPU time, best of `repeats` runs, so a busy shared machine
// does not skew them.
#include "../BenchTiming.h"
#include "editor/VerbLookAndFeel.h"
#include "editor/VerbMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace
{
struct SteadyLevels : MeterSource
{
    std::array<float, 4> linear{0.25f, 0.2f, 0.5f, 0.45f};
    float getLevel (bool output, int channel) const override { return linear[(size_t) ((output ? 2 : 0) + (channel >= 1 ? 1 : 0))]; }
};

} // namespace

int main (int argc, char** argv)
{
    const int paints = argc > 1 ? std::max (1, std::atoi (argv[1])) : 400;
    const int repeats = argc > 2 ? std::max (1, std::atoi (argv[2])) : 5;

    const juce::ScopedJuceInitialiser_GUI juce;
    VerbLookAndFeel look;
    SteadyLevels levels;
    VerbMeter meter (levels);
    meter.setBounds (0, 0, 110, 272);
    meter.setVisible (true);
    for (int i = 0; i < 40; ++i)
        meter.tick(); // levels, peaks and numbers settled

    // Measured first: a resize (as the full-paint runs below do) makes the next tick repaint.
    int repaints = 0;
    const auto tickCost = bestMicroseconds (paints, repeats, [&]
                                            {
                                                const auto r = meter.tick();
                                                repaints += (r.bars ? 1 : 0) + (r.numbers ? 1 : 0); });

    std::printf ("level meter 110 x 272, %d paints, best of %d\n", paints, repeats);
    std::printf ("%-6s %16s %18s %8s %15s %15s %17s\n", "scale", "full paint (us)", "cached paint (us)", "ratio", "blit alone (us)", "bars only (us)",
                 "numbers only (us)");

    for (auto scale : {1.0f, 2.0f})
    {
        juce::Image target (juce::Image::ARGB, juce::roundToInt (110 * scale), juce::roundToInt (272 * scale), true, juce::SoftwareImageType());
        const auto paintClipped = [&] (juce::Rectangle<int> clip)
        {
            juce::Graphics g (target);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.reduceClipRegion (clip);
            meter.paint (g);
        };
        const auto paintOnce = [&]
        { paintClipped (meter.getLocalBounds()); };

        const auto full = bestMicroseconds (paints, repeats, [&]
                                            {
                                                meter.resized(); // drops the cached background
                                                paintOnce(); });
        paintOnce();
        const auto rendersBefore = meter.getBackgroundLayer().getRenderCount();
        const auto cached = bestMicroseconds (paints, repeats, paintOnce);
        // What a tick actually asks for: only the bar area, or only the number row.
        const auto bars = bestMicroseconds (paints, repeats, [&]
                                            { paintClipped (meter.getLayout().barArea.getSmallestIntegerContainer()); });
        const auto numbers = bestMicroseconds (paints, repeats, [&]
                                               { paintClipped (meter.getLayout().numberArea().getSmallestIntegerContainer()); });
        // The cached picture's share: one blit of an image of the meter's size.
        juce::Component bare;
        bare.setBounds (meter.getBounds());
        CachedLayer layer;
        const auto blit = bestMicroseconds (paints, repeats, [&]
                                            {
                                                juce::Graphics g (target);
                                                g.addTransform (juce::AffineTransform::scale (scale));
                                                layer.paint (bare, g, 0, [] (juce::Graphics& p) { p.fillAll (juce::Colours::grey); }); });
        const auto rendersDuring = meter.getBackgroundLayer().getRenderCount() - rendersBefore;

        std::printf ("%-6.0f %16.1f %18.1f %7.1fx %15.1f %15.1f %17.1f   (background rendered %d times in the cached runs)\n", scale,
                     full, cached, full / cached, blit, bars, numbers, rendersDuring);
    }

    std::printf ("timer tick with unchanged levels: %.2f us, %d repaints in %d ticks\n", tickCost, repaints, paints * repeats);
    return 0;
}
