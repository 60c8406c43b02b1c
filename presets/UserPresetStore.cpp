#include "UserPresetStore.h"

#include "AtomicFile.h"
#include "plugin/SafeXml.h"
#include "plugin/StoredValues.h"

namespace
{
const juce::Identifier userPresetsType{"UserPresets"};
const juce::Identifier presetType{"Preset"};
const juce::Identifier nameProperty{"name"};
const juce::Identifier idProperty{"id"};
const juce::Identifier valueProperty{"value"};

// A preset file this large is not ours; reading it whole could exhaust the host's memory.
constexpr juce::int64 maximumFileBytes = 32 * 1024 * 1024;

juce::CriticalSection overrideLock;
std::optional<juce::File> baseFolderOverride; // guarded by overrideLock
} // namespace

UserPresetStore::UserPresetStore (juce::AudioProcessorValueTreeState& parameterTree)
    : UserPresetStore (parameterTree, getDefaultBaseFolder())
{
}

UserPresetStore::UserPresetStore (juce::AudioProcessorValueTreeState& parameterTree, const juce::File& folder)
    : parameters (parameterTree)
    , tree (userPresetsType)
    , baseFolder (folder)
{
    load();
}

juce::File UserPresetStore::getDefaultBaseFolder()
{
    {
        const juce::ScopedLock sl (overrideLock);
        if (baseFolderOverride.has_value())
            return *baseFolderOverride;
    }

#if !JUCE_WINDOWS
    // Here the application-data folder is derived from the home folder; without one the
    // framework would answer with a folder below the file-system root.
    if (juce::File::getSpecialLocation (juce::File::userHomeDirectory) == juce::File())
        return {};
#endif

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

void UserPresetStore::setBaseFolderOverride (std::optional<juce::File> folder)
{
    const juce::ScopedLock sl (overrideLock);
    baseFolderOverride = std::move (folder);
}

juce::File UserPresetStore::getPluginFolder (const juce::File& base)
{
    if (base == juce::File())
        return {};

    return base.getChildFile ("Orvik").getChildFile ("VELMOR ZOZI");
}

juce::File UserPresetStore::getUserPresetFile() const
{
    const auto folder = getPluginFolder (baseFolder);
    return folder == juce::File() ? juce::File() : folder.getChildFile ("UserPresets.xml");
}

UserPresetStore::FileContent UserPresetStore::readFile (juce::ValueTree& library) const
{
    const auto file = getUserPresetFile();
    if (file == juce::File() || !file.exists())
        return FileContent::missing;

    // A folder (or anything else that is not a file) in the file's place hides whatever library
    // was there; it is not an empty one.
    if (!file.existsAsFile())
        return FileContent::inaccessible;

    if (file.getSize() > maximumFileBytes)
        return FileContent::unreadable;

    juce::FileInputStream in (file);
    if (!in.openedOk())
        return FileContent::inaccessible;

    if (auto xml = SafeXml::parse (in.readEntireStreamAsString()))
    {
        auto read = SafeXml::toTree (*xml);
        if (read.isValid() && read.hasType (userPresetsType))
        {
            library = read;
            return FileContent::library;
        }
    }

    return FileContent::unreadable;
}

void UserPresetStore::keepBackupOfUnreadableFile() const
{
    const auto file = getUserPresetFile();
    const auto backup = file.getSiblingFile (file.getFileName() + ".bak");
    backup.deleteFile();
    file.copyFileTo (backup);
}

void UserPresetStore::load()
{
    juce::ValueTree library;
    switch (readFile (library))
    {
        case FileContent::library:
            tree = library;
            break;
        case FileContent::unreadable:
            keepBackupOfUnreadableFile();
            tree = juce::ValueTree (userPresetsType);
            break;
        case FileContent::missing:
        case FileContent::inaccessible:
            tree = juce::ValueTree (userPresetsType);
            break;
    }
}

bool UserPresetStore::writeFile()
{
    return commit (nullptr);
}

bool UserPresetStore::commit (const Change* change)
{
    if (getUserPresetFile() == juce::File())
        return false;

    // Start from what is in the file now (another instance may have saved since we last looked)
    // and make the one change on top of it. Where there is no file, or an unreadable one (kept as
    // ".bak"), our own view of the library stands in for it.
    juce::ValueTree library;
    const auto content = readFile (library);
    switch (content)
    {
        case FileContent::library:
            break;
        case FileContent::missing:
            library = tree.createCopy();
            break;
        case FileContent::unreadable:
            keepBackupOfUnreadableFile();
            library = tree.createCopy();
            break;
        case FileContent::inaccessible:
            // Another program may hold it for a moment, or something took its place: writing our
            // own view over a library we cannot see could drop presets other instances stored.
            return false;
    }

    const auto fileLibrary = library.createCopy();
    if (change != nullptr)
        apply (*change, library);

    if (!writeLibrary (library))
    {
        // Nothing was written: the list goes on showing what the file holds.
        if (content == FileContent::library)
            tree = fileLibrary;
        return false;
    }

    tree = library;
    return true;
}

bool UserPresetStore::writeLibrary (const juce::ValueTree& library) const
{
    const auto file = getUserPresetFile();
    if (!file.getParentDirectory().createDirectory())
        return false;

    const auto xml = library.createXml();
    if (xml == nullptr)
        return false;

    const auto text = xml->toString();
    return AtomicFile::replace (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::StringArray UserPresetStore::getPresetNames() const
{
    juce::StringArray names;
    for (const auto& child : tree)
        if (child.hasType (presetType) && child.getChildWithName (parameters.state.getType()).isValid())
            names.add (child[nameProperty].toString());

    return names;
}

bool UserPresetStore::saveCurrent (const juce::String& name)
{
    const auto trimmed = name.trim();
    if (trimmed.isEmpty())
        return false;

    auto copy = parameters.copyState();
    copy.removeAllProperties (nullptr);

    juce::ValueTree preset (presetType);
    preset.setProperty (nameProperty, trimmed, nullptr);
    preset.appendChild (copy, nullptr);

    const Change change{trimmed, preset};
    return commit (&change);
}

bool UserPresetStore::remove (const juce::String& name)
{
    juce::ValueTree onDisk;
    const auto inFile = readFile (onDisk) == FileContent::library && contains (onDisk, name);
    if (!inFile && !contains (tree, name))
        return false;

    const Change change{name, {}};
    return commit (&change);
}

bool UserPresetStore::applyPreset (const juce::String& name)
{
    const auto preset = findPreset (name);
    if (!preset.isValid())
        return false;

    const auto stored = preset.getChildWithName (parameters.state.getType());
    auto* undoManager = parameters.undoManager;

    if (undoManager != nullptr)
        undoManager->beginNewTransaction ("Preset");

    for (auto* p : parameters.processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (parameter == nullptr)
            continue;

        const auto& id = parameter->getParameterID();
        const auto node = stored.getChildWithProperty (idProperty, id);

        // A parameter the preset does not list (or lists with no usable value) goes to its default.
        auto value = node.isValid() ? StoredValues::legalValue (*parameter, node[valueProperty]) : std::nullopt;
        if (!value.has_value())
            value = parameter->convertFrom0to1 (parameter->getDefaultValue());

        auto live = parameters.state.getChildWithProperty (idProperty, id);
        if (live.isValid())
            live.setProperty (valueProperty, (double) *value, undoManager);

        const auto normalised = parameter->convertTo0to1 (*value);
        if (!juce::approximatelyEqual (normalised, parameter->getValue()))
            parameter->setValueNotifyingHost (normalised);
    }

    return true;
}

juce::ValueTree UserPresetStore::findPreset (const juce::String& name) const
{
    for (const auto& child : tree)
        if (child.hasType (presetType) && child[nameProperty].toString() == name && child.getChildWithName (parameters.state.getType()).isValid())
            return child;

    return {};
}

void UserPresetStore::apply (const Change& change, juce::ValueTree& library)
{
    for (int i = library.getNumChildren(); --i >= 0;)
    {
        const auto child = library.getChild (i);
        if (child.hasType (presetType) && child[nameProperty].toString() == change.name)
            library.removeChild (i, nullptr);
    }

    if (change.preset.isValid())
        library.appendChild (change.preset.createCopy(), nullptr);
}

bool UserPresetStore::contains (const juce::ValueTree& library, const juce::String& name)
{
    for (const auto& child : library)
        if (child.hasType (presetType) && child[nameProperty].toString() == name)
            return true;

    return false;
}
