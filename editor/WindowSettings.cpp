#include "WindowSettings.h"

#include "plugin/SafeXml.h"
#include "plugin/StoredValues.h"
#include "presets/AtomicFile.h"
#include "presets/UserPresetStore.h"

namespace WindowSettings
{
namespace
{
const juce::Identifier rootTag{"VelmorWindow"};
const juce::Identifier scaleAttribute{"scale"};

// Ours is one short line; a file this large was not written by us and is not worth reading.
constexpr juce::int64 maximumFileBytes = 64 * 1024;
} // namespace

juce::File fileIn (const juce::File& baseFolder)
{
    const auto folder = UserPresetStore::getPluginFolder (baseFolder);
    return folder == juce::File() ? juce::File() : folder.getChildFile ("Window.xml");
}

std::optional<double> parseScale (const juce::String& documentText)
{
    // The framework's parser takes a document that stops inside its root tag as complete; every
    // whole document ends with a '>'.
    if (!documentText.trimEnd().endsWithChar ('>'))
        return std::nullopt;

    const auto root = SafeXml::parse (documentText);
    if (root == nullptr || !root->hasAttribute (scaleAttribute))
        return std::nullopt;

    // Read the way the framework reads a number (text that is no number counts as 0), without
    // its overflow on an absurdly long exponent.
    const auto scale = StoredValues::toDouble (root->getStringAttribute (scaleAttribute));
    if (scale.has_value() && *scale >= minimumScale && *scale <= maximumScale)
        return scale;

    return std::nullopt;
}

std::optional<double> readScale (const juce::File& file)
{
    if (file == juce::File() || !file.existsAsFile() || file.getSize() > maximumFileBytes)
        return std::nullopt;

    return parseScale (file.loadFileAsString());
}

bool writeScale (const juce::File& file, double scale)
{
    if (file == juce::File() || !file.getParentDirectory().createDirectory())
        return false;

    juce::XmlElement root (rootTag);
    root.setAttribute (scaleAttribute, scale);

    const auto text = root.toString();
    return AtomicFile::replace (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
}
} // namespace WindowSettings
