// The user preset file as the store reads, merges and rewrites it. Users copy these files between
// machines and edit them by hand; whatever one holds, saving a new preset must keep every preset
// that could be loaded before, with the same values, and a file the store cannot read is kept
// byte for byte beside it.
#include "ReaderChecks.h"

#include "plugin/VelmorVerbAudioProcessor.h"

#include <vector>

namespace
{
const juce::String savedName = "fuzz check";

/** The name and the values each listed preset gives the parameters, in library order. */
struct Library
{
    juce::StringArray names;
    std::vector<std::vector<float>> values;
};

class PresetFileCheck : public ReaderCheck
{
public:
    PresetFileCheck()
        : baseFolder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("velmor-fuzz-presets-" + juce::Uuid().toString()))
    {
    }

    ~PresetFileCheck() override { baseFolder.deleteRecursively(); }

    juce::String run (const void* data, size_t size) override
    {
        const juce::MemoryBlock input (data, size);
        const auto folder = UserPresetStore::getPluginFolder (baseFolder);
        folder.deleteRecursively();
        folder.createDirectory();
        const auto file = folder.getChildFile ("UserPresets.xml");
        const auto backup = folder.getChildFile ("UserPresets.xml.bak");
        if (!file.replaceWithData (data, size))
            return "could not write the input file";

        UserPresetStore store (processor.parameters, baseFolder);
        const auto before = read (store);
        if (backup.exists() && !hasContent (backup, input))
            return "the backup of an unreadable file differs from it";

        if (!store.saveCurrent (savedName))
            return "saving a preset failed";
        if (backup.exists() && !hasContent (backup, input))
            return "the backup of an unreadable file differs from it after a save";

        UserPresetStore reread (processor.parameters, baseFolder);
        const auto after = read (reread);

        auto expected = before;
        for (int i = expected.names.size(); --i >= 0;)
        {
            if (expected.names[i] == savedName)
            {
                expected.names.remove (i);
                expected.values.erase (expected.values.begin() + i);
            }
        }

        if (after.names.size() != expected.names.size() + 1 || after.names[after.names.size() - 1] != savedName)
            return "the rewritten file lists [" + after.names.joinIntoString ("|") + "] instead of [" + expected.names.joinIntoString ("|") + "] and the new preset";

        for (int i = 0; i < expected.names.size(); ++i)
            if (after.names[i] != expected.names[i] || after.values[(size_t) i] != expected.values[(size_t) i])
                return "the preset \"" + expected.names[i] + "\" changed in the rewrite";

        return {};
    }

private:
    /** Every listed preset, applied in turn to the processor. */
    Library read (UserPresetStore& store)
    {
        Library library;
        library.names = store.getPresetNames();
        for (const auto& name : library.names)
        {
            store.applyPreset (name);
            std::vector<float> values;
            for (auto* parameter : processor.getParameters())
                values.push_back (parameter->getValue());
            library.values.push_back (std::move (values));
        }

        processor.undoManager.clearUndoHistory();
        return library;
    }

    static bool hasContent (const juce::File& file, const juce::MemoryBlock& content)
    {
        juce::MemoryBlock stored;
        return file.loadFileAsData (stored) && stored == content;
    }

    VelmorVerbAudioProcessor processor;
    juce::File baseFolder;
};
} // namespace

std::unique_ptr<ReaderCheck> makePresetFileCheck()
{
    return std::make_unique<PresetFileCheck>();
}
