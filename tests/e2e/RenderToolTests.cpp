// The offline renderer as a user runs it: a child process with arguments, an exit code and text.
#include "BuildPaths.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace
{
// The exit code and everything the tool printed. Exit code -1 with "could not start" stands for a
// process that never ran.
struct Run
{
    int exitCode;
    juce::String output;
};

// Puts the tool's path in front as the program to run and captures stdout and stderr together. It
// reads all output before waiting, because reading blocks until the child closes its output. It
// then waits up to 60 s before reading the exit code.
Run render (juce::StringArray args)
{
    args.insert (0, BuildPaths::renderTool);
    juce::ChildProcess process;
    if (!process.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return {-1, "could not start"};
    auto text = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    return {(int) process.getExitCode(), text};
}

class RenderTool : public testing::Test
{
protected:
    // createTempFile only yields a fresh name; SetUp makes the directory under it, and `out` lies
    // inside it, so TearDown's recursive delete removes any rendered file too.
    juce::File folder = juce::File::createTempFile ("velmor-render-test");
    juce::File out = folder.getChildFile ("out.wav");

    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }
};
} // namespace

TEST_F (RenderTool, BadInputFailsWithOneLineAndWritesNothing)
{
    const auto notWav = folder.getChildFile ("text.wav");
    ASSERT_TRUE (notWav.replaceWithText ("hello"));

    struct Case
    {
        juce::StringArray args;
        const char* message;
    };
    const Case cases[] = {
        {{"--in", folder.getChildFile ("missing.wav").getFullPathName()}, "no such file"},
        {{"--in", notWav.getFullPathName()}, "not a WAV file"},
        {{"--set", "colour=3"}, "unknown parameter \"colour\""},
        {{"--set", "decay=99"}, "decay must lie between 0.2 and 20"},
        {{"--set", "decay=fast"}, "decay needs a number"},
        {{"--set", "type=Cave"}, "is not a choice of type"},
        {{"--program", "No Such Program"}, "unknown program"},
        {{"--rate", "1000"}, "--rate must lie between"},
        {{"--signal", "sweep"}, "unknown signal"},
        {{"--wobble"}, "unknown option"},
    };

    // Every case gets an --out path, so a run that wrongly went ahead would leave out.wav behind
    // for the last check to find. The message only has to appear somewhere in the output, and a
    // trailing newline is trimmed before counting lines.
    for (const auto& c : cases)
    {
        auto args = c.args;
        args.addArray ({"--out", out.getFullPathName()});
        const auto run = render (args);
        EXPECT_EQ (run.exitCode, 1) << c.message << "\n"
                                    << run.output;
        EXPECT_TRUE (run.output.contains (c.message)) << run.output;
        EXPECT_EQ (run.output.trim().indexOfChar ('\n'), -1) << "one line only: " << run.output;
        EXPECT_FALSE (out.exists()) << c.message;
    }
}

TEST_F (RenderTool, FailedRunLeavesAnEarlierOutputAlone)
{
    ASSERT_TRUE (out.replaceWithText ("earlier result"));
    // mix=150 lies outside the mix range, so the run must fail before touching the file already at
    // --out.
    const auto run = render ({"--set", "mix=150", "--out", out.getFullPathName()});
    EXPECT_EQ (run.exitCode, 1);
    EXPECT_EQ (out.loadFileAsString(), "earlier result");
}

TEST_F (RenderTool, RendersAnImpulseAndMeasuresItsDecay)
{
    const auto run = render ({"--signal", "impulse", "--set", "mix=100", "--set", "decay=2.5", "--rate", "44100",
                              "--block", "300", "--out", out.getFullPathName()});
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // The tool reports the measured decay as "decay 1 kHz: <seconds> s". If that text is missing,
    // the extracted string is empty, reads as 0 and fails the 10 % tolerance around 2.5.
    const auto decayText = run.output.fromFirstOccurrenceOf ("decay 1 kHz: ", false, false).upToFirstOccurrenceOf (" s", false, false);
    EXPECT_NEAR (decayText.getDoubleValue(), 2.5, 0.25) << run.output;

    juce::WavAudioFormat wav;
    // Passing true lets the reader own the released stream and delete it if opening fails.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (out.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_GT (reader->lengthInSamples, 44100 * 2); // the tail is rendered until it has died away
}
