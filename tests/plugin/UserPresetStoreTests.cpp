/*
 * Exercises the user preset store against real files in a temporary folder. Each fixture builds a
 * processor and a store whose library sits at a fixed path under that folder, then saves, applies
 * and removes presets. It checks both the store's own name list and what a freshly made store
 * reads back from disk. Helpers write raw bytes into the preset file to stand for hand-edited,
 * broken or foreign libraries, and strayFiles reports anything left beside the file and its
 * backup. The failure tests block writes with a file size limit, a permission or immutable flag,
 * or an object put in the way, and lift the block again before any check.
 */
#include "PresetTestSupport.h"

#include <csignal>
#include <functional>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/fs.h>
#endif

namespace
{
/** Makes a folder refuse changes even from the super-user, where the file system supports the
    immutable flag; false when it cannot. */
bool setImmutable ([[maybe_unused]] const juce::File& folder, [[maybe_unused]] bool immutable)
{
#ifdef __linux__
    // Opens the folder itself, read-only, because the flag ioctls act on a descriptor; O_DIRECTORY
    // makes the open fail when the path is not a folder.
    const auto fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;

    int flags = 0;
    // Reads the current attribute flags first, so only the immutable bit changes and every other
    // flag is written back as it was.
    auto ok = ::ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok)
    {
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close (fd);
    // The descriptor is closed on both the success and the failure path once the open has worked;
    // the result is true only if both ioctls succeeded.
    return ok;
#else
    // Elsewhere the flag is unavailable, and callers take false as a reason to skip.
    return false;
#endif
}

// strayFiles compares against this name and its ".bak" form, so it must match the last component
// of presetFile().
const juce::String presetFileName{"UserPresets.xml"};

class UserPresets : public testing::Test
{
protected:
    // The tests that write the library by hand depend on this path being the one the store itself
    // uses under the base folder.
    juce::File presetFile() const { return folder.folder.getChildFile ("Orvik/VELMOR ZOZI/UserPresets.xml"); }
    // The store keeps a copy of an unreadable library here, as the unreadable-file test checks.
    juce::File backupFile() const { return presetFile().getSiblingFile ("UserPresets.xml.bak"); }

    // Every call builds a new store, which reads the file when it is made, so a test can see the
    // library as a newly started instance would.
    std::unique_ptr<UserPresetStore> makeStore() { return std::make_unique<UserPresetStore> (processor.parameters, folder.folder); }

    void writePresetFile (const void* data, size_t size)
    {
        // Creates the folders first so the write also works on a fresh temporary folder; if the
        // ASSERT below fails, it ends only this helper, not the calling test.
        presetFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (presetFile().replaceWithData (data, size));
    }

    // Writes the UTF-8 bytes without a terminating null, so the file holds exactly the text.
    void writePresetFile (const juce::String& text) { writePresetFile (text.toRawUTF8(), text.getNumBytesAsUTF8()); }

    juce::MemoryBlock presetFileBytes() const
    {
        juce::MemoryBlock bytes;
        // A missing or unreadable file leaves the block empty, so a comparison with an earlier
        // snapshot then fails.
        presetFile().loadFileAsData (bytes);
        return bytes;
    }

    /** Files in the preset folder other than the preset file and its backup. */
    juce::StringArray strayFiles() const
    {
        juce::StringArray names;
        // Looks at one level only, but finds folders as well as files, so a leftover temporary
        // folder also counts as stray.
        for (const auto& entry : juce::RangedDirectoryIterator (presetFile().getParentDirectory(), false, "*", juce::File::findFilesAndDirectories))
            if (entry.getFile().getFileName() != presetFileName && entry.getFile().getFileName() != presetFileName + ".bak")
                names.add (entry.getFile().getFileName());
        return names;
    }

    // Declared before the processor, so it is built first and destroyed last.
    TemporaryFolder folder;
    VelmorVerbAudioProcessor processor;
};
} // namespace

TEST_F (UserPresets, SaveTrimsNamesReplacesByExactNameAndMovesToTheEnd)
{
    auto store = makeStore();
    setParameter (processor, "decay", 3.0f);
    // Stored as "Hall 2": the leading and trailing spaces are trimmed before the name is matched
    // or saved.
    EXPECT_TRUE (store->saveCurrent ("  Hall 2 "));
    EXPECT_TRUE (store->saveCurrent ("Room"));
    setParameter (processor, "decay", 5.0f);
    // Replaces the earlier "Hall 2" with decay 5 and moves it after "Room", so the list becomes
    // Room, Hall 2.
    EXPECT_TRUE (store->saveCurrent ("Hall 2"));
    EXPECT_TRUE (store->saveCurrent ("hall 2")); // names are case-sensitive

    const juce::StringArray expected{"Room", "Hall 2", "hall 2"};
    EXPECT_EQ (store->getPresetNames(), expected);

    // What another instance reads from the file is the same library, with the replaced values.
    VelmorVerbAudioProcessor other;
    // A second processor reading the same folder proves the values reached the file and are not
    // just held in the first store's memory.
    UserPresetStore reader (other.parameters, folder.folder);
    EXPECT_EQ (reader.getPresetNames(), expected);
    ASSERT_TRUE (reader.applyPreset ("Hall 2"));
    EXPECT_FLOAT_EQ (valueOf (other, "decay"), 5.0f);
    ASSERT_TRUE (reader.applyPreset ("Room"));
    EXPECT_FLOAT_EQ (valueOf (other, "decay"), 3.0f);
}

TEST_F (UserPresets, BlankNamesAreRefusedWithoutWriting)
{
    auto store = makeStore();
    for (const char* name : {"", "   ", "\t\r\n "})
        EXPECT_FALSE (store->saveCurrent (name)) << "'" << name << "'";

    // Since no file is created at all, a blank name is refused before anything is written.
    EXPECT_FALSE (presetFile().exists());
    EXPECT_TRUE (store->getPresetNames().isEmpty());
}

TEST_F (UserPresets, SavedPresetHoldsTheNineValuesAndNoTreeProperties)
{
    auto store = makeStore();
    // These tree properties must not leak into the preset; the checks on the attribute counts
    // below fail if they do.
    processor.parameters.state.setProperty ("presetProgram", 4, nullptr);
    processor.parameters.state.setProperty ("presetUser", "x", nullptr);
    processor.parameters.state.setProperty ("updateCheckOff", true, nullptr);
    setParameter (processor, "size", 71.5f);
    ASSERT_TRUE (store->saveCurrent ("Tree"));

    const auto text = presetFile().loadFileAsString();
    // The file starts with an XML declaration that ends in CR LF.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("UserPresets"));
    EXPECT_EQ (xml->getNumAttributes(), 0);

    const auto* preset = xml->getChildByName ("Preset");
    ASSERT_NE (preset, nullptr);
    EXPECT_EQ (preset->getStringAttribute ("name"), "Tree");
    const auto* params = preset->getChildByName ("PARAMS");
    ASSERT_NE (params, nullptr);
    EXPECT_EQ (params->getNumAttributes(), 0) << params->toString();
    // Nine children means one PARAM per parameter, with no extras.
    EXPECT_EQ (params->getNumChildElements(), 9);
    EXPECT_DOUBLE_EQ (params->getChildByAttribute ("id", "size")->getDoubleAttribute ("value"), 71.5);
}

TEST_F (UserPresets, ApplyingIsOneUndoStepAndMissingEntriesTakeTheirDefaults)
{
    // "duck" is missing from this hand-written preset; "mix" holds a NaN.
    writePresetFile (R"(<?xml version="1.0" encoding="UTF-8"?>
<UserPresets>
  <Preset name="Hand">
    <PARAMS>
      <PARAM id="type" value="0"/><PARAM id="size" value="12.3"/><PARAM id="decay" value="7.5"/>
      <PARAM id="predelay" value="99"/><PARAM id="lowcut" value="400"/><PARAM id="lowdamp" value="61"/>
      <PARAM id="highdamp" value="17"/><PARAM id="mix" value="nan"/>
    </PARAMS>
  </Preset>
</UserPresets>)");

    setParameter (processor, "duck", 50.0f);
    setParameter (processor, "mix", 80.0f);
    setParameter (processor, "decay", 2.5f);
    // Flushing and then clearing the history means the setup changes leave no undo steps, so the
    // single undo below can only undo the apply.
    processor.flushParameterState();
    processor.undoManager.clearUndoHistory();
    const auto before = allValues (processor);

    auto store = makeStore();
    ASSERT_TRUE (store->applyPreset ("Hand"));
    processor.flushParameterState();

    // Indexed in the same ParamIDs::all order that allValues uses; the seven values present in the
    // file come straight through.
    const std::array<float, 9> expected{0.0f, 12.3f, 7.5f, 99.0f, 400.0f, 61.0f, 17.0f, 0.0f, 25.0f};
    const auto after = allValues (processor);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (after[i], expected[i], 1.0e-4f) << ParamIDs::all[i].toString();

    // One undo brings back every value from before the apply, and then nothing else is left to
    // undo, so the apply made exactly one step.
    ASSERT_TRUE (processor.undoManager.undo());
    const auto undone = allValues (processor);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR (undone[i], before[i], 1.0e-4f) << ParamIDs::all[i].toString();
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (UserPresets, ApplyingWhatIsNotThereChangesNothing)
{
    // "Empty" has no PARAMS and "Real" sits under a tag other than Preset, so neither can be
    // applied or listed.
    writePresetFile (R"(<UserPresets><Preset name="Empty"/><Other name="Real"><PARAMS/></Other></UserPresets>)");
    auto store = makeStore();
    setParameter (processor, "decay", 4.0f);
    processor.flushParameterState();
    processor.undoManager.clearUndoHistory();

    for (const char* name : {"Empty", "Real", "missing", ""})
    {
        EXPECT_FALSE (store->applyPreset (name)) << name;
        EXPECT_FLOAT_EQ (valueOf (processor, "decay"), 4.0f);
        // A failed apply adds no undo step.
        EXPECT_FALSE (processor.undoManager.canUndo()) << name;
    }
    EXPECT_TRUE (store->getPresetNames().isEmpty());
}

TEST_F (UserPresets, RemoveDeletesEveryCopyAndLeavesTheFileAloneWhenNothingMatches)
{
    // Two presets share the name "Twin"; the store lists both copies in file order.
    writePresetFile (R"(<UserPresets><Preset name="Twin"><PARAMS/></Preset><Preset name="Keep"><PARAMS/></Preset><Preset name="Twin"><PARAMS/></Preset></UserPresets>)");
    auto store = makeStore();
    EXPECT_EQ (store->getPresetNames(), (juce::StringArray{"Twin", "Keep", "Twin"}));

    const auto untouched = presetFileBytes();
    // Matching is case-sensitive; when nothing matches, the byte comparison below shows the file
    // was not rewritten.
    EXPECT_FALSE (store->remove ("twin"));
    EXPECT_FALSE (store->remove ("Nothing"));
    EXPECT_EQ (presetFileBytes(), untouched);

    // One call removes every copy of the name, both in memory and in the file.
    EXPECT_TRUE (store->remove ("Twin"));
    EXPECT_EQ (store->getPresetNames(), (juce::StringArray{"Keep"}));
    EXPECT_EQ (UserPresetStore (processor.parameters, folder.folder).getPresetNames(), (juce::StringArray{"Keep"}));
}

TEST_F (UserPresets, UnreadableFilesAreKeptAsBackupAndReplacedByTheNextSave)
{
    // 100000 unclosed nested elements test how deep the parser will nest.
    const auto deep = juce::String::repeatedString ("<a>", 100000);

    const juce::String cases[] = {
        "plain text, not XML",
        " \r\n",
        "<Other><Preset name=\"x\"><PARAMS/></Preset></Other>",
        "<UserPresets><Preset name=\"x\"><PARAMS>",                            // truncated
        "<!DOCTYPE d [<!ENTITY a \"&a;&a;\">]><UserPresets>&a;</UserPresets>", // entity that expands itself
        "<UserPresets>" + deep,
        "<UserPresets><?x?>text</UserPresets>",                          // the parser would never return
        "<UserPresets><Preset a\" b=\"x\"/><?x?>text\"/></UserPresets>", // nor where it carries on after an error
        "<UserPresets><!--><a b=\"--><?x?>text\"/></UserPresets>",       // nor where a comment ends later than it seems
    };

    for (const auto& content : cases)
    {
        writePresetFile (content);
        // Deleting any old backup first means the check below proves this store made a new one.
        backupFile().deleteFile();

        auto store = makeStore();
        EXPECT_TRUE (store->getPresetNames().isEmpty()) << content.substring (0, 60);
        ASSERT_TRUE (backupFile().existsAsFile()) << content.substring (0, 60);
        EXPECT_EQ (backupFile().loadFileAsString(), content);
        // Reading a bad file leaves it in place; only a save replaces it.
        EXPECT_EQ (presetFile().loadFileAsString(), content); // the bad file stays until the next save

        ASSERT_TRUE (store->saveCurrent ("Fresh"));
        EXPECT_EQ (UserPresetStore (processor.parameters, folder.folder).getPresetNames(), (juce::StringArray{"Fresh"}));
        // The save writes a new library, but the backup still holds the unreadable original.
        EXPECT_EQ (backupFile().loadFileAsString(), content);
    }
}

TEST_F (UserPresets, ForeignContentSurvivesASaveUnlisted)
{
    // The Note element and the Preset without PARAMS are not listed, yet a save keeps them in
    // their places.
    writePresetFile (R"(<UserPresets><Note text="mine"/><Preset name="NoParams"/><Preset name="Good"><PARAMS/></Preset></UserPresets>)");
    auto store = makeStore();
    EXPECT_EQ (store->getPresetNames(), (juce::StringArray{"Good"}));
    ASSERT_TRUE (store->saveCurrent ("New"));

    const auto xml = juce::parseXML (presetFile());
    ASSERT_NE (xml, nullptr);
    // Four children in order: Note, NoParams, Good, and the newly saved New at the end.
    ASSERT_EQ (xml->getNumChildElements(), 4);
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("text"), "mine");
    EXPECT_EQ (xml->getChildElement (1)->getStringAttribute ("name"), "NoParams");
    EXPECT_EQ (store->getPresetNames(), (juce::StringArray{"Good", "New"}));
}

TEST_F (UserPresets, NamesWithMarkupQuotesAndJapaneseRoundTripExactly)
{
    const juce::String names[] = {
        "<Hall & \"Room\"> 'x'",
        juce::CharPointer_UTF8 ("\xe3\x83\x9c\xe3\x83\xbc\xe3\x82\xab\xe3\x83\xab\xe7\x94\xa8 \xe3\x83\x9b\xe3\x83\xbc\xe3\x83\xab"),
        "a]]>b<!--c-->",
        "tab\tinside",
    };

    auto store = makeStore();
    float decay = 1.0f;
    for (const auto& name : names)
    {
        // Preset i is saved with decay 2 + i, that is 2, 3, 4 and 5, so each name can be tied to
        // its own values when read back.
        setParameter (processor, "decay", decay += 1.0f);
        ASSERT_TRUE (store->saveCurrent (name)) << name;
    }

    VelmorVerbAudioProcessor other;
    UserPresetStore reader (other.parameters, folder.folder);
    ASSERT_EQ (reader.getPresetNames().size(), 4);
    decay = 1.0f;
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (reader.getPresetNames()[i], names[i]);
        ASSERT_TRUE (reader.applyPreset (names[i]));
        // Uses the same 2, 3, 4, 5 sequence to confirm that each name applies its own values.
        EXPECT_FLOAT_EQ (valueOf (other, "decay"), decay += 1.0f);
    }
}

// Two instances share the file. Each writes on top of what the other stored meanwhile.
TEST_F (UserPresets, InstancesSharingTheFileKeepEachOthersPresets)
{
    VelmorVerbAudioProcessor secondProcessor;
    auto first = makeStore();
    UserPresetStore second (secondProcessor.parameters, folder.folder);

    ASSERT_TRUE (first->saveCurrent ("One"));
    // The second store was built before "One" existed, so its save must merge in what the file
    // holds now rather than write only its own list.
    ASSERT_TRUE (second.saveCurrent ("Two")); // second read an empty file at start-up
    ASSERT_TRUE (first->saveCurrent ("Three"));
    EXPECT_EQ (UserPresetStore (processor.parameters, folder.folder).getPresetNames(), (juce::StringArray{"One", "Two", "Three"}));

    // A delete in one instance is not undone by the other's next save, and the other's copy of a
    // name it never touched does not come back.
    ASSERT_TRUE (first->remove ("Two"));
    ASSERT_TRUE (second.saveCurrent ("Four"));
    // The second store's list now also has "Three", which it learned about from the file at its
    // own save.
    EXPECT_EQ (second.getPresetNames(), (juce::StringArray{"One", "Three", "Four"}));

    // The second instance can delete a preset it only learned about from the file.
    ASSERT_TRUE (first->saveCurrent ("Five"));
    // "Five" reached the second store only through the file, yet it can still remove it.
    ASSERT_TRUE (second.remove ("Five"));
    EXPECT_EQ (UserPresetStore (processor.parameters, folder.folder).getPresetNames(), (juce::StringArray{"One", "Three", "Four"}));
}

TEST_F (UserPresets, WritesReplaceTheFileAndLeaveNoTemporaryFiles)
{
    auto store = makeStore();
    ASSERT_TRUE (store->saveCurrent ("A"));

    // Zero-initialised so the inode comparison never reads garbage.
    struct stat before
    {
    };
    ASSERT_EQ (::stat (presetFile().getFullPathName().toRawUTF8(), &before), 0);
    ASSERT_TRUE (store->saveCurrent ("B"));
    struct stat after
    {
    };
    ASSERT_EQ (::stat (presetFile().getFullPathName().toRawUTF8(), &after), 0);

    // A new file took the old one's place in one step; the old one was never rewritten in place.
    EXPECT_NE (before.st_ino, after.st_ino);
    EXPECT_TRUE (strayFiles().isEmpty()) << strayFiles().joinIntoString (", ");
}

// The disk fills up in the middle of a write (here: a file size limit). The old file must stay
// whole, the operation must say it failed, and neither the library nor the file may change.
TEST_F (UserPresets, AWriteThatFailsHalfwayLeavesTheOldFileWhole)
{
    auto store = makeStore();
    for (auto name : {"One", "Two", "Three"})
        ASSERT_TRUE (store->saveCurrent (name));
    const auto old = presetFileBytes();
    // A library of more than 1000 bytes makes the limit below, half its size, small enough to stop
    // a full rewrite partway.
    ASSERT_GT (old.getSize(), 1000u);

    rlimit original{};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &original), 0);
    // Crossing RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; with the signal
    // ignored, the write fails with an error instead.
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit limited = original;
    limited.rlim_cur = (rlim_t) old.getSize() / 2;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &limited), 0);

    const auto saved = store->saveCurrent ("Four");
    const auto removed = store->remove ("One");

    // The limit and the handler are restored before any check, so a failing check cannot leave
    // them set for later tests.
    setrlimit (RLIMIT_FSIZE, &original);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_FALSE (saved);
    EXPECT_FALSE (removed);
    EXPECT_EQ (presetFileBytes(), old);
    EXPECT_TRUE (strayFiles().isEmpty()) << strayFiles().joinIntoString (", ");
    // The store's in-memory list is unchanged: neither the failed save nor the failed remove was
    // applied.
    EXPECT_EQ (store->getPresetNames(), (juce::StringArray{"One", "Two", "Three"}));

    // With the limit lifted, the next save succeeds and writes the full library plus the new name.
    ASSERT_TRUE (store->saveCurrent ("Five"));
    EXPECT_EQ (UserPresetStore (processor.parameters, folder.folder).getPresetNames(), (juce::StringArray{"One", "Two", "Three", "Five"}));
}

// Something takes the place of the file or of its folder while the plug-in runs. Saves and
// deletes fail and change nothing; once the way is clear again, the next save writes every
// preset the library held, not only the new one.
TEST_F (UserPresets, ASaveOrDeleteThatCannotReachTheFileChangesNothing)
{
    struct Case
    {
        const char* what;
        std::function<void (const juce::File& presetFile)> block, unblock;
    };

    // A sibling of the preset folder, used to park the real folder while a plain file takes its
    // name.
    const auto moved = [] (const juce::File& presetFile)
    { return presetFile.getParentDirectory().getSiblingFile ("moved away"); };

    const Case cases[] = {
        {"a folder in the file's place",
         [] (const juce::File& f)
         { f.deleteFile(), f.createDirectory(); },
         [] (const juce::File& f)
         { f.deleteRecursively(); }},
        {"a file in the folder's place",
         [&] (const juce::File& f)
         { f.getParentDirectory().moveFileTo (moved (f)), f.getParentDirectory().replaceWithText ("in the way"); },
         [&] (const juce::File& f)
         { f.getParentDirectory().deleteFile(), moved (f).moveFileTo (f.getParentDirectory()); }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from an empty preset folder and builds its own three-preset library.
        presetFile().getParentDirectory().deleteRecursively();
        auto store = makeStore();
        for (auto name : {"One", "Two", "Three"})
            ASSERT_TRUE (store->saveCurrent (name));
        const juce::StringArray all{"One", "Two", "Three"};

        c.block (presetFile());
        EXPECT_FALSE (store->remove ("Two"));
        EXPECT_FALSE (store->saveCurrent ("Four"));
        EXPECT_EQ (store->getPresetNames(), all);
        // "Four" was never stored, while "Two" is still held in memory and can be applied even
        // though the file cannot be reached.
        EXPECT_FALSE (store->applyPreset ("Four"));
        EXPECT_TRUE (store->applyPreset ("Two"));

        c.unblock (presetFile());
        ASSERT_TRUE (store->saveCurrent ("Five"));
        // Both a fresh reader and the original store see all four presets after the way is
        // cleared.
        EXPECT_EQ (UserPresetStore (processor.parameters, folder.folder).getPresetNames(), (juce::StringArray{"One", "Two", "Three", "Five"}));
        EXPECT_EQ (store->getPresetNames(), (juce::StringArray{"One", "Two", "Three", "Five"}));
    }
}

TEST_F (UserPresets, AFolderThatCannotBeWrittenFailsTheSave)
{
    auto store = makeStore();
    ASSERT_TRUE (store->saveCurrent ("One"));
    const auto old = presetFileBytes();
    const auto presetFolder = presetFile().getParentDirectory();

    // Permissions do not stop the super-user; the immutable flag does.
    const auto superUser = ::geteuid() == 0;
    if (superUser && !setImmutable (presetFolder, true))
        GTEST_SKIP() << "no way to make a folder unwritable for the super-user here; the size-limit test covers the failed write";
    if (!superUser)
    {
        // Mode 0555 lets every user read and enter the folder but not write to it, so no new file
        // can be created there.
        ASSERT_EQ (::chmod (presetFolder.getFullPathName().toRawUTF8(), 0555), 0);
    }

    const auto saved = store->saveCurrent ("Two");
    const auto removed = store->remove ("One");

    // The folder is made writable again before the checks, so the temporary folder can still be
    // removed afterwards.
    if (superUser)
        setImmutable (presetFolder, false);
    else
        ::chmod (presetFolder.getFullPathName().toRawUTF8(), 0755);

    EXPECT_FALSE (saved);
    EXPECT_FALSE (removed);
    EXPECT_EQ (presetFileBytes(), old);
    EXPECT_EQ (UserPresetStore (processor.parameters, folder.folder).getPresetNames(), (juce::StringArray{"One"}));
    EXPECT_EQ (store->getPresetNames(), (juce::StringArray{"One"}));
}

TEST_F (UserPresets, NoUsableFolderMeansNoReadsAndNoWrites)
{
    // "Orvik" is taken by a plain file, so the store's folder cannot be made.
    ASSERT_TRUE (folder.folder.getChildFile ("Orvik").replaceWithText ("in the way"));
    // The store cannot create its folder, so the save reports failure.
    EXPECT_FALSE (makeStore()->saveCurrent ("Blocked"));

    // No application-data folder at all: nothing is read or written anywhere else.
    UserPresetStore unknown (processor.parameters, juce::File());
    EXPECT_EQ (unknown.getUserPresetFile(), juce::File());
    EXPECT_FALSE (unknown.saveCurrent ("Nowhere"));
    EXPECT_FALSE (unknown.writeFile());
    // Checks that nothing was created at the file-system root or in the working directory instead.
    EXPECT_FALSE (juce::File ("/Orvik").exists());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("Orvik").exists());
}

TEST (UserPresetFolder, IsTheApplicationDataFolderAndUnknownWithoutAHome)
{
    const auto* home = std::getenv ("HOME");
    const juce::String savedHome = home != nullptr ? juce::String (home) : juce::String();
    // Clears the override so getDefaultBaseFolder computes the real default from HOME.
    UserPresetStore::setBaseFolderOverride (std::nullopt);

    TemporaryFolder fakeHome;
    ::setenv ("HOME", fakeHome.folder.getFullPathName().toRawUTF8(), 1);
    const auto withHome = UserPresetStore::getDefaultBaseFolder();
    ::setenv ("HOME", "", 1);
    const auto withoutHome = UserPresetStore::getDefaultBaseFolder();

    if (home != nullptr)
        ::setenv ("HOME", savedHome.toRawUTF8(), 1);
    else
        ::unsetenv ("HOME");
    // Puts back the override from the global environment, so later tests keep their presets in the
    // temporary folder.
    UserPresetStore::setBaseFolderOverride (PresetFolderEnvironment::folder());

    EXPECT_EQ (withHome, fakeHome.folder.getChildFile (".config"));
    EXPECT_EQ (withoutHome, juce::File());
}

TEST_F (UserPresets, ARepeatedAttributeKeepsTheValueThePresetLoadedWith)
{
    // "decay" has its value attribute twice; the value the preset loads with is 4.0.
    writePresetFile (R"(<UserPresets><Preset name="Twice"><PARAMS><PARAM id="decay" value="4.0" value="9.0"/></PARAMS></Preset></UserPresets>)");
    auto store = makeStore();
    ASSERT_TRUE (store->applyPreset ("Twice"));
    EXPECT_FLOAT_EQ (valueOf (processor, "decay"), 4.0f);

    // Saving another preset rewrites the whole file, including "Twice"; the reread shows it kept
    // 4.0.
    ASSERT_TRUE (store->saveCurrent ("Other"));
    auto reread = makeStore();
    ASSERT_TRUE (reread->applyPreset ("Twice"));
    EXPECT_FLOAT_EQ (valueOf (processor, "decay"), 4.0f);
}
