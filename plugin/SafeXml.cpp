#include "SafeXml.h"

#include <set>
#include <vector>

namespace SafeXml
{
namespace
{
constexpr juce::uint32 binaryXmlMagic = 0x21324356; // "VC2!"

/** Skips to just after `terminator`; false when the text ends first. */
bool skipPast (juce::String::CharPointerType& p, const char* terminator)
{
    const auto length = (int) std::strlen (terminator);

    for (; !p.isEmpty(); ++p)
    {
        if (p.compareUpTo (juce::CharPointer_ASCII (terminator), length) == 0)
        {
            p += length;
            return true;
        }
    }

    return false;
}

/** Walks the markup the way the parser nests it and says whether the text stays within our
    limits: no deeper than `maximumDepth`, no document type definition, no processing
    instruction inside the root element. Comments and CDATA are skipped whole, quoted attribute
    values are not markup. */
bool isAcceptable (const juce::String& text)
{
    auto p = text.getCharPointer();
    int depth = 0;

    while (!p.isEmpty())
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }

        ++p;
        const auto next = *p;

        if (next == '?')
        {
            // Inside an element, the parser loops for ever on a processing instruction that
            // text follows. Ours carry only the declaration in front of the root.
            if (depth > 0)
                return false;
            if (!skipPast (p, "?>"))
                return true; // unterminated: the parser refuses it
            continue;
        }

        if (next == '!')
        {
            if (p.compareUpTo (juce::CharPointer_ASCII ("!--"), 3) == 0)
            {
                if (!skipPast (p, "-->"))
                    return true;
                continue;
            }

            if (p.compareUpTo (juce::CharPointer_ASCII ("![CDATA["), 8) == 0)
            {
                if (!skipPast (p, "]]>"))
                    return true;
                continue;
            }

            return false; // a document type definition or something we never write
        }

        if (next == '/')
        {
            depth = juce::jmax (0, depth - 1);
            if (!skipPast (p, ">"))
                return true;
            continue;
        }

        if (++depth > maximumDepth)
            return false;

        // Inside the start tag: find its end outside quoted values, and whether it closes itself.
        juce::juce_wchar quote = 0;
        juce::juce_wchar previous = 0;

        for (; !p.isEmpty(); ++p)
        {
            const auto c = *p;

            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
            {
                quote = c;
            }
            else if (c == '>')
            {
                if (previous == '/')
                    --depth;
                ++p;
                break;
            }

            if (!juce::CharacterFunctions::isWhitespace (c))
                previous = c;
        }
    }

    return true;
}

void keepFirstOfRepeatedProperties (juce::ValueTree& tree)
{
    std::set<juce::String> seen;
    std::vector<std::pair<juce::Identifier, juce::var>> firstCopies;
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        if (seen.insert (name.toString()).second)
            firstCopies.emplace_back (name, tree[name]);
    }

    if ((int) firstCopies.size() != tree.getNumProperties())
    {
        tree.removeAllProperties (nullptr);
        for (const auto& [name, value] : firstCopies)
            tree.setProperty (name, value, nullptr);
    }

    for (auto child : tree)
        keepFirstOfRepeatedProperties (child);
}
} // namespace

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    if (!isAcceptable (text))
        return nullptr;

    juce::XmlDocument document (text);
    return document.getDocumentElement();
}

juce::ValueTree toTree (const juce::XmlElement& element)
{
    auto tree = juce::ValueTree::fromXml (element);
    keepFirstOfRepeatedProperties (tree);
    return tree;
}

std::unique_ptr<juce::XmlElement> fromBinary (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return nullptr;

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != binaryXmlMagic)
        return nullptr;

    // The length is read as a signed int, as the framework does: a claimed length of 2 GB or
    // more is as unreadable as 0.
    const auto storedLength = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (storedLength <= 0)
        return nullptr;

    // Text that is not valid UTF-8 is read as Windows-1252: the framework's plain UTF-8
    // conversion would copy a broken sequence as it is, and walking that text reads past its end.
    const auto length = juce::jmin (sizeInBytes - 8, storedLength);
    return parse (juce::String::createStringFromData (bytes + 8, length));
}
} // namespace SafeXml
