/*
 * Checks the parameter layer: a choice parameter that snaps every host write to a whole choice,
 * the text formatters in ValueText, the nine host parameters with their ranges and default texts,
 * and how parameter values become the engine settings record. Tests that need a processor build a
 * fresh one, write values in each parameter's own units through setParameter, and read them back
 * through the host-facing parameter or makeEngineSettings.
 */
#include "ProcessorFixture.h"
#include "plugin/ParameterLayout.h"
#include "plugin/SnappedChoice.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Three choices with default index 1, so the normalised default is 0.5, as TextsBothWays checks.
velmor::SnappedChoice makeType()
{
    return { juce::ParameterID { "type", 1 }, "Type", { "Room", "Hall", "Plate" }, 1 };
}
} // namespace

TEST (SnappedChoice, HostWritesLandOnWholeChoices)
{
    struct Case { float written; float readBack; const char* text; };
    // With three choices the normalised steps are 0, 0.5 and 1, and a write lands on the nearest
    // one: 0.24 goes to 0 (Room), 0.26 and 0.3 go to 0.5 (Hall), 0.76 goes to 1 (Plate). Writes
    // outside 0 to 1 are clamped, so -1 reads as Room and 2 as Plate.
    const Case cases[] = {
        { 0.3f, 0.5f, "Hall" },  { 0.76f, 1.0f, "Plate" }, { 0.24f, 0.0f, "Room" },
        { 0.26f, 0.5f, "Hall" }, { -1.0f, 0.0f, "Room" },  { 2.0f, 1.0f, "Plate" },
    };

    auto type = makeType();
    for (const auto& c : cases)
    {
        type.setValue (c.written);
        EXPECT_EQ (type.getValue(), c.readBack) << c.written;
        EXPECT_EQ (type.getCurrentValueAsText(), c.text) << c.written;
    }
}

TEST (SnappedChoice, NanWriteKeepsTheChoice)
{
    auto type = makeType();
    type.setValue (1.0f);
    // A NaN write is ignored, so the earlier write of 1.0 still holds and the index stays at 2
    // (Plate).
    type.setValue (std::nanf (""));
    EXPECT_EQ (type.getValue(), 1.0f);
    EXPECT_EQ (type.getIndex(), 2);
}

TEST (SnappedChoice, TextsBothWays)
{
    auto type = makeType();
    EXPECT_EQ (type.getDefaultValue(), 0.5f);
    EXPECT_EQ (type.getValue(), 0.5f);
    EXPECT_EQ (type.getValueForText ("Plate"), 1.0f);
    EXPECT_EQ (type.getValueForText ("Hall"), 0.5f);
    EXPECT_EQ (type.getValueForText ("plate"), 0.0f); // exact, case-sensitive match only
    // Empty text, like any unmatched text, maps to 0, the first choice.
    EXPECT_EQ (type.getValueForText (""), 0.0f);
    // getText snaps and clamps the same way setValue does: -0.2 is clamped to Room, 0.74 is nearer
    // 0.5 than 1 and gives Hall, and NaN gives the first choice.
    EXPECT_EQ (type.getText (-0.2f, 100), "Room");
    EXPECT_EQ (type.getText (0.76f, 100), "Plate");
    EXPECT_EQ (type.getText (0.74f, 100), "Hall");
    EXPECT_EQ (type.getText (std::nanf (""), 100), "Room");
    EXPECT_EQ (type.getNumSteps(), 3);
    EXPECT_TRUE (type.isDiscrete());
    EXPECT_EQ (type.getAllValueStrings(), (juce::StringArray { "Room", "Hall", "Plate" }));
}

TEST (SnappedChoice, AttributesSupplyTexts)
{
    velmor::SnappedChoice type ({ "t", 1 }, "T", { "a", "b" }, 0,
                                juce::AudioParameterChoiceAttributes()
                                    .withStringFromValueFunction ([] (int i, int) { return "#" + juce::String (i); })
                                    .withValueFromStringFunction ([] (const juce::String& s) { return s.getIntValue(); }));
    // The custom text function receives the snapped index, 1 for a normalised 1.0.
    EXPECT_EQ (type.getText (1.0f, 10), "#1");
    EXPECT_EQ (type.getValueForText ("7"), 1.0f); // limited to the last choice
}

TEST (ValueText, RoundsAndFormats)
{
    struct Case { juce::String (*format) (float); float value; const char* text; };
    // Percent, millisecond and hertz texts are rounded to whole numbers, and exact halves go to
    // the even neighbour (12.5 gives 12, 13.5 gives 14, 2.5 gives 2). Seconds take two decimals
    // below 10 and one from 10 up, and the switch depends on the unrounded value: 9.999 is below
    // 10, so it is written as "10.00 s".
    const Case cases[] = {
        { ValueText::percent, 50.0f, "50 %" },        { ValueText::percent, 12.5f, "12 %" },
        { ValueText::percent, 13.5f, "14 %" },        { ValueText::percent, 0.0f, "0 %" },
        { ValueText::seconds, 1.8f, "1.80 s" },       { ValueText::seconds, 9.999f, "10.00 s" },
        { ValueText::seconds, 10.0f, "10.0 s" },      { ValueText::seconds, 12.34f, "12.3 s" },
        { ValueText::seconds, 0.2f, "0.20 s" },       { ValueText::milliseconds, 20.0f, "20 ms" },
        { ValueText::milliseconds, 2.5f, "2 ms" },    { ValueText::hertz, 150.0f, "150 Hz" },
        { ValueText::hertz, 999.6f, "1000 Hz" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.format (c.value), c.text) << c.value;
}

TEST (ValueText, SecondsWriteWhatTheFrameworksNumberTextWrites)
{
    // The fast formatting against the framework's own: one float in every 97 between 0.1 s and
    // 30 s (the DECAY range and past it), every float close to the switch at 10 s, every
    // multiple of 1/8 (the exact ties of the rounding to one or two decimals), then the odd ones.
    const auto reference = [] (float v) { return juce::String (v, v < 10.0f ? 2 : 1) + " s"; };
    std::vector<float> values;

    // Steps 97 floats at a time with nextafter, so the samples spread evenly in float spacing
    // rather than in seconds.
    for (float v = 0.1f; v <= 30.0f;)
    {
        values.push_back (v);
        for (int step = 0; step < 97; ++step)
            v = std::nextafter (v, 100.0f);
    }

    for (float v = 9.99f; v <= 10.01f; v = std::nextafter (v, 100.0f))
        values.push_back (v);

    // 0 to 240 eighths covers 0 s to 30 s in steps of 0.125.
    for (int eighths = 0; eighths <= 240; ++eighths)
        values.push_back ((float) eighths / 8.0f);

    // Signed zeros, values just beside rounding ties, huge and denormal values, infinity and NaN.
    for (const float v : { 0.0f, -0.0f, -1.005f, 9.995f, 10.05f, 1.0e30f, std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN() })
        values.push_back (v);

    // FAIL is fatal, so only the first mismatch is reported, with the value printed to nine
    // decimals.
    for (const float v : values)
        if (ValueText::seconds (v) != reference (v))
            FAIL() << "at " << juce::String (v, 9) << ": " << ValueText::seconds (v) << " against " << reference (v);
}

TEST (ParameterLayout, NineParametersWithTheirDefaultsRangesAndTexts)
{
    // start and end are the plain range limits, and middle is the value at normalised 0.5, which
    // shows the skew. Decay spans 0.2 to 20 with its middle at 2.0, and low cut spans 20 to 1000
    // with its middle at 200.
    struct Case { const char* id; const char* name; float start, end, middle; const char* defaultText; };
    const Case cases[] = {
        { "type", "Type", 0, 2, 1, "Hall" },
        { "size", "Size", 0, 100, 50, "50 %" },
        { "decay", "Decay", 0.2f, 20, 2.0f, "1.80 s" },
        { "predelay", "Pre-Delay", 0, 250, 40, "20 ms" },
        { "lowcut", "Low Cut", 20, 1000, 200, "150 Hz" },
        { "lowdamp", "Low Damp", 0, 100, 50, "20 %" },
        { "highdamp", "High Damp", 0, 100, 50, "50 %" },
        { "duck", "Duck", 0, 100, 50, "0 %" },
        { "mix", "Mix", 0, 100, 50, "25 %" },
    };

    VelmorVerbAudioProcessor processor;
    const auto& all = processor.getParameters();
    ASSERT_EQ (all.size(), 9);

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        // Relies on getParameters returning the parameters in the same order as the cases.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (all[(int) i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), c.id);
        EXPECT_EQ (p->getName (100), c.name);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_EQ (p->getCurrentValueAsText(), c.defaultText) << c.id;
        EXPECT_EQ (p->getText (p->getDefaultValue(), 100), c.defaultText) << c.id;
        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, c.start) << c.id;
        EXPECT_FLOAT_EQ (range.end, c.end) << c.id;
        // The tolerance is 0.1 % of the span: about 0.02 for decay and 0.98 for low cut.
        EXPECT_NEAR (range.convertFrom0to1 (0.5f), c.middle, 1.0e-3f * (c.end - c.start)) << c.id;
    }
}

TEST (ParameterLayout, TextToValueReadsTheLeadingNumber)
{
    VelmorVerbAudioProcessor processor;
    auto* decay = processor.parameters.getParameter ("decay");
    // Text parsing takes the leading number and ignores the " s" suffix, and a bare number such as
    // "400" is read as well.
    EXPECT_NEAR (decay->convertFrom0to1 (decay->getValueForText ("3.5 s")), 3.5f, 1.0e-4f);
    auto* lowcut = processor.parameters.getParameter ("lowcut");
    EXPECT_NEAR (lowcut->convertFrom0to1 (lowcut->getValueForText ("400")), 400.0f, 1.0e-3f);
}

// Percent parameters reach the record scaled by 0.01 into 0 to 1. Decay stays in seconds,
// pre-delay in milliseconds and low cut in hertz, and type is the choice index.
TEST (EngineSettings, DefaultsMapToTheEngineRecord)
{
    VelmorVerbAudioProcessor processor;
    const auto s = processor.makeEngineSettings();
    EXPECT_EQ (s.type, 1);
    EXPECT_EQ (s.size, 50.0f * 0.01f);
    EXPECT_EQ (s.decay, 1.8f);
    EXPECT_EQ (s.predelay, 20.0f);
    EXPECT_EQ (s.lowcut, 150.0f);
    EXPECT_EQ (s.lowdamp, 20.0f * 0.01f);
    EXPECT_EQ (s.highdamp, 50.0f * 0.01f);
    EXPECT_EQ (s.duck, 0.0f);
    EXPECT_EQ (s.mix, 25.0f * 0.01f);
}

TEST (EngineSettings, TypeIsTruncatedAndLimited)
{
    struct Case { float raw; int type; };
    // The raw value is stored directly, bypassing the parameter's own snapping. The index is
    // truncated toward zero (2.9 gives 2, 0.99 gives 0) and limited to 0 to 2 (-0.5 gives 0, 7
    // gives 2), and NaN gives 1, the default choice.
    const Case cases[] = { { 2.9f, 2 }, { -0.5f, 0 }, { 0.99f, 0 }, { 1.0f, 1 }, { 7.0f, 2 }, { std::nanf (""), 1 } };

    VelmorVerbAudioProcessor processor;
    auto* raw = processor.parameters.getRawParameterValue ("type");
    for (const auto& c : cases)
    {
        raw->store (c.raw);
        EXPECT_EQ (processor.makeEngineSettings().type, c.type) << c.raw;
    }
}

TEST (EngineSettings, FollowHostWritesInTheirUnits)
{
    VelmorVerbAudioProcessor processor;
    setParameter (processor, "size", 80.0f);
    setParameter (processor, "decay", 6.5f);
    // Type is written as the index 0, which is Room.
    setParameter (processor, "type", 0.0f);
    setParameter (processor, "mix", 100.0f);
    const auto s = processor.makeEngineSettings();
    EXPECT_EQ (s.type, 0);
    EXPECT_FLOAT_EQ (s.size, 0.8f);
    EXPECT_NEAR (s.decay, 6.5f, 1.0e-4f);
    EXPECT_FLOAT_EQ (s.mix, 1.0f);
}
