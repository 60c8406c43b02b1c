#include "DispatchUntil.h"
#include "EditorTestSupport.h"
#include "editor/LabeledKnob.h"
#include "editor/VerbLookAndFeel.h"
#include "plugin/VelmorVerbAudioProcessor.h"

#include <thread>

namespace
{
juce::Label* valueBox (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

float decaySeconds (VelmorVerbAudioProcessor& p) { return p.parameters.getRawParameterValue ("decay")->load(); }

void doubleClick (juce::Component& c)
{
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), centre, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                              &c, &c, now, centre, now, 2, false);
    c.mouseDoubleClick (e);
}
} // namespace

TEST (LabeledKnobLayout, CaptionKnobAndValueBoxCentredAsOneBlock)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> caption, knob;
    };
    const Case cases[] = {
        {92, 104, {0, 0, 92, 13}, {0, 13, 92, 91}},
        {89, 104, {0, 0, 89, 13}, {0, 13, 89, 91}}, // the editor's knobs: 76 px of knob over a 15-px value box
        {60, 104, {0, 8, 60, 13}, {0, 21, 60, 75}},
        {100, 40, {0, 0, 100, 13}, {0, 13, 100, 27}},
        {100, 51, {0, 0, 100, 13}, {0, 13, 100, 38}}, // below 52: a small 24-px knob, block clipped
        {100, 10, {0, 0, 100, 10}, {0, 10, 100, 0}},
        {0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };

    for (auto& c : cases)
    {
        const auto layout = LabeledKnob::layoutFor (c.width, c.height);
        EXPECT_EQ (layout.caption, c.caption) << c.width << " x " << c.height;
        EXPECT_EQ (layout.knob, c.knob) << c.width << " x " << c.height;
    }
}

TEST (LabeledKnob, BoundToAParameterOfTheProcessor)
{
    VelmorVerbAudioProcessor processor;
    VerbLookAndFeel look;
    LabeledKnob knob (processor.parameters, "decay", "DECAY", juce::Colour (0xFF4A90E2));
    knob.setLookAndFeel (&look);
    knob.setBounds (0, 0, 89, 104);

    ASSERT_NE (knob.getAttachment(), nullptr);
    EXPECT_EQ (knob.slider.getBounds(), (juce::Rectangle<int>{0, 13, 89, 91}));
    EXPECT_EQ (knob.slider.getTextBoxWidth(), 62);
    EXPECT_EQ (knob.slider.getTextBoxHeight(), 15);
    EXPECT_TRUE (knob.slider.isTextBoxEditable());
    EXPECT_EQ (knob.slider.getTitle(), "DECAY");
    EXPECT_EQ (knob.label.getText(), "DECAY");
    EXPECT_EQ (knob.label.findColour (juce::Label::textColourId), juce::Colour (0xFF7F8A9C));
    EXPECT_FLOAT_EQ (knob.label.getFont().getHeight(), 11.0f);
    EXPECT_EQ (knob.slider.findColour (juce::Slider::rotarySliderFillColourId), juce::Colour (0xFF4A90E2));

    // Typed into the value box, parsed by the parameter.
    auto* box = valueBox (knob.slider);
    ASSERT_NE (box, nullptr);
    box->showEditor();
    ASSERT_NE (box->getCurrentTextEditor(), nullptr);
    box->getCurrentTextEditor()->setText ("3");
    box->hideEditor (false);
    EXPECT_FLOAT_EQ (decaySeconds (processor), 3.0f);
    EXPECT_EQ (box->getText(), processor.parameters.getParameter ("decay")->getCurrentValueAsText());

    // Double-click returns to the parameter's default.
    doubleClick (knob.slider);
    EXPECT_FLOAT_EQ (decaySeconds (processor), 1.8f);

    // The slider follows the parameter's own range and skew.
    EXPECT_NEAR (knob.slider.getMinimum(), 0.2, 1.0e-6);
    EXPECT_NEAR (knob.slider.getMaximum(), 20.0, 1.0e-6);
    EXPECT_NEAR (knob.slider.getSkewFactor(), processor.parameters.getParameterRange ("decay").skew, 1.0e-6);
    knob.setLookAndFeel (nullptr);
}

TEST (LabeledKnob, FollowsAHostAtOnceWhenQuietAndOncePerFrameWhileItKeepsMoving)
{
    VelmorVerbAudioProcessor processor;
    LabeledKnob knob (processor.parameters, "decay", "DECAY", juce::Colour (0xFF4A90E2));
    auto& decay = *processor.parameters.getParameter ("decay");
    const auto seconds = [&] (float normalised) { return (double) decay.convertFrom0to1 (normalised); };

    int moves = 0;
    knob.slider.onValueChange = [&moves] { ++moves; };

    // A single change from the host shows at once.
    decay.setValueNotifyingHost (0.3f);
    EXPECT_DOUBLE_EQ (knob.slider.getValue(), seconds (0.3f));
    EXPECT_EQ (moves, 1);

    // More in the same frame wait for the next one, which shows the latest.
    decay.setValueNotifyingHost (0.4f);
    decay.setValueNotifyingHost (0.5f);
    EXPECT_DOUBLE_EQ (knob.slider.getValue(), seconds (0.3f));
    ASSERT_NE (knob.getAttachment(), nullptr);
    EXPECT_TRUE (knob.getAttachment()->isWaiting());
    knob.frameTick();
    EXPECT_DOUBLE_EQ (knob.slider.getValue(), seconds (0.5f));
    EXPECT_EQ (moves, 2);

    // A host automating at twice the frame rate: one move per frame, and the last value shown.
    moves = 0;
    for (int change = 0; change < 60; ++change)
    {
        decay.setValueNotifyingHost (0.2f + 0.01f * (float) change);
        if (change % 2 == 1)
            knob.frameTick();
    }
    EXPECT_EQ (moves, 30);
    EXPECT_DOUBLE_EQ (knob.slider.getValue(), seconds (0.79f));

    // After a frame with nothing new, the next change shows at once again.
    knob.frameTick();
    knob.frameTick();
    decay.setValueNotifyingHost (0.1f);
    EXPECT_DOUBLE_EQ (knob.slider.getValue(), seconds (0.1f));
    EXPECT_FALSE (knob.getAttachment()->isWaiting());

    // The user's own turn reaches the parameter at once, and does not hold back the host's next change.
    knob.frameTick();
    knob.frameTick();
    knob.slider.setValue (seconds (0.6f), juce::sendNotificationSync);
    EXPECT_NEAR (decay.getValue(), 0.6f, 1.0e-3f); // snapped to the parameter's step
    decay.setValueNotifyingHost (0.7f);
    EXPECT_DOUBLE_EQ (knob.slider.getValue(), seconds (0.7f));
}

TEST (LabeledKnob, FollowsTheAudioThreadOnTheNextFrameWithoutAMessage)
{
    VelmorVerbAudioProcessor processor;
    LabeledKnob knob (processor.parameters, "decay", "DECAY", juce::Colour (0xFF4A90E2));
    auto& decay = *processor.parameters.getParameter ("decay");
    const auto seconds = [&] (float normalised) { return (double) decay.convertFrom0to1 (normalised); };
    const auto start = knob.slider.getValue();

    int moves = 0;
    knob.slider.onValueChange = [&moves] { ++moves; };

    // A host automating the parameter block by block, on its audio thread: nothing is posted to
    // the message thread for it, so no message moves the knob.
    const auto automate = [&decay] (float from)
    {
        std::thread audio ([&decay, from]
                           {
                               for (int block = 0; block < 20; ++block)
                                   decay.setValueNotifyingHost (from + 0.01f * (float) block);
                           });
        audio.join();
    };
    automate (0.2f);
    EXPECT_FALSE (dispatchUntil ([&] { return knob.slider.getValue() != start; }, 200));
    EXPECT_EQ (moves, 0);

    // The next frame shows the latest value, once.
    knob.frameTick();
    EXPECT_DOUBLE_EQ (knob.slider.getValue(), seconds (decay.getValue()));
    EXPECT_NEAR (decay.getValue(), 0.39f, 1.0e-3f);
    EXPECT_EQ (moves, 1);
    knob.frameTick();
    EXPECT_EQ (moves, 1);

    // A value left waiting on the message thread gives way to a newer one from the audio thread.
    knob.frameTick();
    moves = 0;
    decay.setValueNotifyingHost (0.7f);
    decay.setValueNotifyingHost (0.75f);
    EXPECT_DOUBLE_EQ (knob.slider.getValue(), seconds (0.7f));
    automate (0.5f);
    knob.frameTick();
    EXPECT_DOUBLE_EQ (knob.slider.getValue(), seconds (decay.getValue()));
    EXPECT_NEAR (decay.getValue(), 0.69f, 1.0e-3f);
    EXPECT_EQ (moves, 2);
}

TEST (LabeledKnob, UnknownParameterLeavesAFreeRunningKnob)
{
    VelmorVerbAudioProcessor processor;
    LabeledKnob knob (processor.parameters, "nonsense", "SIZE", juce::Colours::white);
    EXPECT_EQ (knob.getAttachment(), nullptr);
    knob.slider.setValue (0.7);
    EXPECT_DOUBLE_EQ (knob.slider.getValue(), 0.7);
}

TEST (LabeledKnob, TooltipOnKnobAndCaption)
{
    VelmorVerbAudioProcessor processor;
    LabeledKnob knob (processor.parameters, "mix", "MIX", juce::Colours::white);
    const auto tip = juce::String::fromUTF8 ("原音と響きの混ぜ具合");
    knob.setTooltip (tip);
    EXPECT_EQ (knob.slider.getTooltip(), tip);
    EXPECT_EQ (knob.label.getTooltip(), tip);
}

TEST (LabeledKnobPictures, SeveralValuesAndDisabledAtScaleOneAndTwo)
{
    VelmorVerbAudioProcessor processor;
    VerbLookAndFeel look;
    juce::Component row; // five knobs side by side, as in a panel
    row.setBounds (0, 0, 5 * 89, 104);
    row.setOpaque (true);

    std::vector<std::unique_ptr<LabeledKnob>> knobs;
    const struct
    {
        const char* id;
        const char* caption;
        juce::uint32 colour;
        float normalised;
        bool enabled;
    } table[] = {
        {"size", "SIZE", 0xFF4A90E2, 0.0f, true},
        {"lowdamp", "LOW DAMP", 0xFF4FBF6B, 0.25f, true},
        {"highdamp", "HIGH DAMP", 0xFF4FBF6B, 0.5f, true},
        {"mix", "MIX", 0xFFE9608E, 1.0f, true},
        {"duck", "DUCK", 0xFFE9608E, 0.6f, false},
    };

    for (auto& k : table)
    {
        processor.parameters.getParameter (k.id)->setValueNotifyingHost (k.normalised);
        auto knob = std::make_unique<LabeledKnob> (processor.parameters, k.id, k.caption, juce::Colour (k.colour));
        knob->setBounds ((int) knobs.size() * 89, 0, 89, 104);
        knob->setEnabled (k.enabled);
        row.addAndMakeVisible (*knob);
        knobs.push_back (std::move (knob));
    }
    row.setLookAndFeel (&look);

    for (auto scale : {1.0f, 2.0f})
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt (row.getWidth() * scale), juce::roundToInt (row.getHeight() * scale), true);
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.fillAll (juce::Colour (0xFF161B26));
            row.paintEntireComponent (g, true);
        }
        EditorTest::savePicture (image, "knobs-x" + juce::String ((int) scale));

        // The disabled knob's caption is dimmer than the enabled ones'.
        const auto brightest = [&] (int knobIndex)
        {
            float best = 0.0f;
            for (int y = 0; y < (int) (13 * scale); ++y)
                for (int x = (int) (knobIndex * 89 * scale); x < (int) ((knobIndex + 1) * 89 * scale); ++x)
                    best = juce::jmax (best, image.getPixelAt (x, y).getBrightness());
            return best;
        };
        EXPECT_LT (brightest (4), brightest (3) - 0.1f);
    }
    row.setLookAndFeel (nullptr);
}
