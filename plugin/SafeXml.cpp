#include "SafeXml.h"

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
    limits: no deeper than `maximumDepth`, no document type definition. Comments and CDATA are
    skipped whole, quoted attribute values are not markup. */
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
} // namespace

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    if (!isAcceptable (text))
        return nullptr;

    juce::XmlDocument document (text);
    return document.getDocumentElement();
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

    const auto length = (size_t) juce::jmin (sizeInBytes - 8, storedLength);
    return parse (juce::String::fromUTF8 (bytes + 8, (int) length));
}
} // namespace SafeXml
