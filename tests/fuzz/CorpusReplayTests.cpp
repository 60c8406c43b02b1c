/*
 * Replays each stored fuzz input for the readers "state", "presets", "window" and "feed": each
 * test reads every file in its corpus folder and expects the check for that reader to return an
 * empty string.
 */
#include "BuildPaths.h"
#include "ReaderChecks.h"

#include <gtest/gtest.h>

namespace
{
class CorpusReplay : public testing::TestWithParam<juce::String>
{
};

TEST_P (CorpusReplay, EveryStoredInputPassesItsReader)
{
    const auto folder = juce::File (BuildPaths::fuzzCorpus).getChildFile (GetParam());
    const auto inputs = folder.findChildFiles (juce::File::findFiles, false);
    // An empty or missing folder fails here, so a test cannot pass with nothing checked.
    ASSERT_FALSE (inputs.isEmpty()) << folder.getFullPathName();

    const auto check = makeReaderCheck (GetParam());
    ASSERT_NE (check, nullptr);

    for (const auto& input : inputs)
    {
        juce::MemoryBlock data;
        ASSERT_TRUE (input.loadFileAsData (data)) << input.getFullPathName();
        EXPECT_EQ (check->run (data.getData(), data.getSize()), juce::String()) << input.getFileName();
    }
}

// Names each instance after its reader, so a failure shows which corpus folder it came from.
INSTANTIATE_TEST_SUITE_P (Readers, CorpusReplay, testing::Values ("state", "presets", "window", "feed"),
                          [] (const auto& info)
                          { return info.param.toStdString(); });
} // namespace
