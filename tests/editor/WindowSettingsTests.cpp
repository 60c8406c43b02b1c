/*
 * Checks the window scale file: parseScale accepts a scale only inside 0.5 to 1.3, both ends
 * included, and rejects non-numbers, non-finite values, empty or missing attributes and cut-off
 * documents, while ignoring the root's name and an XML header. Writing goes to the file given by
 * fileIn, creates the folder, produces exact text with CRLF line ends, and leaves nothing else in
 * the folder. An unset folder reads and writes nothing, and a failed write leaves what was already
 * at the path.
 */
#include "ScaledEditorSupport.h"
#include "editor/WindowSettings.h"

#include <gtest/gtest.h>

TEST (WindowSettings, StoredScaleIsUsedOnlyInsideItsRange)
{
    struct Case
    {
        const char* document;
        std::optional<double> expected;
    };

    // 0.5 and 1.3 pass while 0.4999, 0.45 and 1.5 fail, so both ends of the range are included.
    const Case cases[] = {
        {R"(<VelmorWindow scale="0.5"/>)", 0.5},
        {R"(<VelmorWindow scale="1.3"/>)", 1.3},
        {R"(<?xml version="1.0" encoding="UTF-8"?>)"
         "\r\n\r\n"
         R"(<VelmorWindow scale="1.15"/>)",
         1.15},
        {R"(<SomethingElse scale="0.9"/>)", 0.9}, // the root's name plays no part
        {R"(<VelmorWindow scale="0.45"/>)", std::nullopt},
        {R"(<VelmorWindow scale="1.5"/>)", std::nullopt},
        {R"(<VelmorWindow scale="0.4999"/>)", std::nullopt},
        {R"(<VelmorWindow scale="-1"/>)", std::nullopt},
        {R"(<VelmorWindow scale="NaN"/>)", std::nullopt},
        {R"(<VelmorWindow scale="nan"/>)", std::nullopt},
        {R"(<VelmorWindow scale="inf"/>)", std::nullopt},
        {R"(<VelmorWindow scale="big"/>)", std::nullopt},
        {R"(<VelmorWindow scale=""/>)", std::nullopt},
        {R"(<VelmorWindow width="1035"/>)", std::nullopt},
        {R"(<VelmorWindow scale="1.1")", std::nullopt},               // cut off
        {R"(<VelmorWindow scale="1e4001000000000"/>)", std::nullopt}, // an exponent that would overflow the reader
        {R"(<VelmorWindow scale="1.15e-00000000000000"/>)", 1.15},    // a long one of zeros does not
        {"", std::nullopt},
    };

    for (const auto& c : cases)
    {
        const auto scale = WindowSettings::parseScale (c.document);
        // Presence is compared first, so the value is dereferenced only when both sides hold one.
        ASSERT_EQ (scale.has_value(), c.expected.has_value()) << c.document;
        if (scale.has_value())
        {
            EXPECT_DOUBLE_EQ (*scale, *c.expected) << c.document;
        }
    }
}

TEST (WindowSettings, IsWrittenAsTheFrameworkWritesADoubleWithItsXmlHeaderAndCrLf)
{
    const TemporaryFolder scratch;
    const auto file = WindowSettings::fileIn (scratch.folder);
    // The test helper and the code under test must agree on where the file lives.
    ASSERT_EQ (file, windowSettingsFile (scratch.folder));

    // The folder does not exist yet: writing creates it.
    const std::pair<double, const char*> cases[] = {{1035.0 / 900.0, "1.15"}, {1.0, "1.0"}, {0.85, "0.85"}};
    for (const auto& [scale, text] : cases)
    {
        // The loop writes the same file three times, so each write has to replace the last one
        // completely.
        ASSERT_TRUE (WindowSettings::writeScale (file, scale));
        const auto expected = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VelmorWindow scale=\"") + text + "\"/>\r\n";
        EXPECT_EQ (file.loadFileAsString(), expected);
    }

    // Nothing but the file itself is left in the folder: no temporary file.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    // Counting again with hidden files included catches a leftover temporary file whose name
    // begins with a dot.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST (WindowSettings, AnUnknownFolderReadsAndWritesNothing)
{
    EXPECT_EQ (WindowSettings::fileIn (juce::File()), juce::File());
    EXPECT_FALSE (WindowSettings::writeScale (juce::File(), 1.15));
    EXPECT_FALSE (WindowSettings::readScale (juce::File()).has_value());
}

TEST (WindowSettings, AFailedWriteLeavesWhatWasThere)
{
    const TemporaryFolder scratch;
    const auto file = windowSettingsFile (scratch.folder);

    // A folder where the file should be cannot be replaced by a file.
    ASSERT_TRUE (file.createDirectory());
    EXPECT_FALSE (WindowSettings::writeScale (file, 1.15));
    EXPECT_TRUE (file.isDirectory());
    // The directory is still the only entry, so the failed write left no partial or temporary file
    // beside it.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}
