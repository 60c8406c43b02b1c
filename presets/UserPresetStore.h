#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** The user's own presets: one XML file per user, "UserPresets.xml" in the folder
    "Orvik/VELMOR ZOZI" under the application-data folder, shared by every instance.

    Each instance keeps the library in a tree. A save or a delete reads the file again, makes its
    one change on top of what is there (so presets that another instance stored meanwhile
    survive) and replaces the file in one rename, never in place. The tree takes the new library
    only once it is on disk: a save or delete that cannot be written changes nothing, in memory or
    on disk, so the list never shows presets the file does not hold, nor loses ones it does.
    When the application-data folder cannot be determined, nothing is read or written anywhere.
    Message thread only. */
class UserPresetStore
{
public:
    /** A store in the per-user application-data folder (see `getDefaultBaseFolder`). */
    explicit UserPresetStore (juce::AudioProcessorValueTreeState& parameterTree);

    /** A store under `baseFolder` instead; an empty File stands for an unknown folder. */
    UserPresetStore (juce::AudioProcessorValueTreeState& parameterTree, const juce::File& baseFolder);

    /** The per-user application-data folder, or an empty File when the system cannot tell. */
    static juce::File getDefaultBaseFolder();

    /** Makes stores created afterwards without a folder of their own use `folder` instead of the
        application-data folder (nothing resets it to the real folder but `std::nullopt`). Lets
        test programs keep every processor they create away from the user's presets. */
    static void setBaseFolderOverride (std::optional<juce::File> folder);

    /** The plug-in's own folder, "Orvik/VELMOR ZOZI", under the application-data folder
        `baseFolder`, where every per-user file of the plug-in lives; an empty File when the base
        folder is unknown. */
    static juce::File getPluginFolder (const juce::File& baseFolder);

    /** The preset file, or an empty File when the base folder is unknown. */
    juce::File getUserPresetFile() const;

    /** Reads the file; an unreadable one is copied to its ".bak" sibling and the library starts empty. */
    void load();

    /** Rewrites the file from its current content (or from this instance's library where the file
        is missing or unreadable) and takes that content as the library; false when it cannot. */
    bool writeFile();

    /** The names of the usable presets, in library order. */
    juce::StringArray getPresetNames() const;

    /** Stores the live settings under `name` (trimmed), replacing and moving to the end any
        preset of that name. False, with nothing changed, for a blank name or when the file cannot
        be read back or written. */
    bool saveCurrent (const juce::String& name);

    /** Deletes every preset of that exact name. False, with nothing changed, when there is none
        or the file cannot be read back or written. */
    bool remove (const juce::String& name);

    /** Makes a stored preset live as one undoable "Preset" step; parameters it does not list go
        to their defaults. False, with nothing changed, when there is no such usable preset. */
    bool applyPreset (const juce::String& name);

private:
    /** A save (with its preset) or a delete (without). */
    struct Change
    {
        juce::String name;
        juce::ValueTree preset;
    };

    enum class FileContent
    {
        missing,
        library,
        unreadable,  // there, but not a preset library
        inaccessible // there, but it could not be opened (or is not a file)
    };

    FileContent readFile (juce::ValueTree& library) const;
    void keepBackupOfUnreadableFile() const;
    bool commit (const Change* change);
    bool writeLibrary (const juce::ValueTree& library) const;
    juce::ValueTree findPreset (const juce::String& name) const;
    static void apply (const Change& change, juce::ValueTree& library);
    static bool contains (const juce::ValueTree& library, const juce::String& name);

    juce::AudioProcessorValueTreeState& parameters;
    juce::ValueTree tree; // the library as this instance sees it; message thread
    juce::File baseFolder;

    JUCE_DECLARE_NON_COPYABLE (UserPresetStore)
};
