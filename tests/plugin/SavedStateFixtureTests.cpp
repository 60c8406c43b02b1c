// States saved by an earlier build of the plug-in, one per factory program, kept as files. Hosts
// hand such blobs back years later: they must load into the same program, the same parameters with
// the same names, values and texts, and save again byte for byte. A fresh instance switched to the
// same program must save the same bytes too, so the factory programs themselves stay as they were.
#include "BuildPaths.h"
#include "plugin/VelmorVerbAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
const juce::File fixtureFolder { BuildPaths::stateFixtures };

juce::MemoryBlock readFixture (int program)
{
    juce::MemoryBlock blob;
    const auto file = fixtureFolder.getChildFile ("program-" + juce::String (program).paddedLeft ('0', 2) + ".state");
    EXPECT_TRUE (file.loadFileAsData (blob)) << file.getFullPathName();
    return blob;
}

/** The lines the earlier build wrote beside each state: the program's number and name, then one
    line per host parameter in host order: id, name, plain value (%.9g) and the host's value text. */
juce::StringArray readExpectedLines (int program)
{
    const auto file = fixtureFolder.getChildFile ("program-" + juce::String (program).paddedLeft ('0', 2) + ".values");
    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());
    lines.removeEmptyStrings();
    return lines;
}

juce::StringArray describe (VelmorVerbAudioProcessor& processor)
{
    const int program = processor.getCurrentProgram();
    juce::StringArray lines;
    lines.add ("program\t" + juce::String (program) + "\t" + processor.getProgramName (program));
    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr)
        {
            ADD_FAILURE() << "a host parameter without a range";
            continue;
        }
        char plain[64];
        std::snprintf (plain, sizeof plain, "%.9g", (double) ranged->convertFrom0to1 (p->getValue()));
        lines.add (juce::String (ranged->paramID) + "\t" + p->getName (100) + "\t" + juce::String (plain) + "\t" + p->getCurrentValueAsText());
    }
    return lines;
}

juce::MemoryBlock stateOf (VelmorVerbAudioProcessor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}
} // namespace

TEST (SavedStateFixtures, EachProgramLoadsAsItWasSavedAndSavesTheSameBytes)
{
    for (int program = 0; program < 12; ++program)
    {
        SCOPED_TRACE ("program " + std::to_string (program));
        const auto saved = readFixture (program);
        ASSERT_GT (saved.getSize(), 0u);

        VelmorVerbAudioProcessor restored;
        restored.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (describe (restored), readExpectedLines (program));
        EXPECT_TRUE (stateOf (restored) == saved);

        VelmorVerbAudioProcessor switched;
        switched.setCurrentProgram (program);
        EXPECT_EQ (describe (switched), readExpectedLines (program));
        EXPECT_TRUE (stateOf (switched) == saved);
    }
}
