#include "SafeXml.h"

#include <set>
#include <vector>

namespace SafeXml
{
namespace
{
constexpr juce::uint32 binaryXmlMagic = 0x21324356; // "VC2!"

/** Follows a document the way the framework's parser reads it and says whether the parser can
    read it safely: no deeper than `maximumDepth`, no document type definition, no processing
    instruction inside the root element (the parser loops for ever on one that text follows).

    The parser recovers from many errors by carrying on at another place (a tag it gives up on
    ends where it stopped, an unknown entity runs to the next ';' anywhere), and from there it
    sees another nesting than a plain reading would. So only what the parser reads plainly is
    accepted: the prolog (white space, comments, instructions), then elements with quoted
    attributes, text, entities that end in ';', comments and CDATA. Our own documents never
    hold anything else; whatever follows the root element the parser does not read. */
class DocumentScanner
{
public:
    explicit DocumentScanner (const juce::String& text)
        : p (text.getCharPointer())
    {
    }

    bool isAcceptable()
    {
        for (;;)
        {
            skipWhiteSpace();
            if (startsWith ("<!--"))
            {
                if (!skipSection ("<!--", "-->"))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                if (!skipSection ("<?", "?>"))
                    return false;
            }
            else
            {
                return *p == '<' && element (1);
            }
        }
    }

private:
    static bool isNameCharacter (juce::juce_wchar c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ':' || c == '.';
    }

    bool startsWith (const char* text) const
    {
        return p.compareUpTo (juce::CharPointer_ASCII (text), (int) std::strlen (text)) == 0;
    }

    /** At `opener`: moves to just after the `terminator` that follows it (the parser looks for
        it only behind the opener, so in "<!-->" the comment goes on); false when the text ends
        first. */
    bool skipSection (const char* opener, const char* terminator)
    {
        p += (int) std::strlen (opener);
        return skipPast (terminator);
    }

    /** Moves to just after `terminator`; false when the text ends first. */
    bool skipPast (const char* terminator)
    {
        for (; !p.isEmpty(); ++p)
        {
            if (startsWith (terminator))
            {
                p += (int) std::strlen (terminator);
                return true;
            }
        }
        return false;
    }

    void skipWhiteSpace()
    {
        while (juce::CharacterFunctions::isWhitespace (*p))
            ++p;
    }

    bool name()
    {
        const auto start = p;
        while (isNameCharacter (*p))
            ++p;
        return p != start;
    }

    /** After '&': a character reference or a named entity, ended by ';'. */
    bool entity()
    {
        ++p;
        if (*p == '#')
        {
            ++p;
            const auto hexadecimal = *p == 'x' || *p == 'X';
            if (hexadecimal)
                ++p;

            int digits = 0;
            for (; hexadecimal ? juce::CharacterFunctions::getHexDigitValue (*p) >= 0 : (*p >= '0' && *p <= '9'); ++p)
                ++digits;

            if (digits == 0 || digits > (hexadecimal ? 8 : 12) || *p != ';')
                return false;
        }
        else if (!name() || *p != ';')
        {
            return false;
        }

        ++p;
        return true;
    }

    bool quotedValue()
    {
        const auto quote = *p;
        if (quote != '"' && quote != '\'')
            return false;

        for (++p; *p != quote;)
        {
            if (p.isEmpty())
                return false;
            if (*p != '&')
                ++p;
            else if (!entity())
                return false;
        }

        ++p;
        return true;
    }

    /** At '<': the element, its attributes and everything inside it. */
    bool element (int depth)
    {
        if (depth > maximumDepth)
            return false;

        ++p;
        if (!name())
            return false;

        for (;;)
        {
            skipWhiteSpace();
            if (startsWith ("/>"))
            {
                p += 2;
                return true;
            }
            if (*p == '>')
            {
                ++p;
                return content (depth);
            }
            if (!name())
                return false;
            skipWhiteSpace();
            if (*p != '=')
                return false;
            ++p;
            skipWhiteSpace();
            if (!quotedValue())
                return false;
        }
    }

    /** After a start tag: text, entities, comments, CDATA and elements up to the closing tag. */
    bool content (int depth)
    {
        for (;;)
        {
            if (p.isEmpty())
                return false;

            if (*p == '&')
            {
                if (!entity())
                    return false;
            }
            else if (*p != '<')
            {
                ++p;
            }
            else if (startsWith ("<!--"))
            {
                if (!skipSection ("<!--", "-->"))
                    return false;
            }
            else if (startsWith ("<![CDATA["))
            {
                if (!skipSection ("<![CDATA[", "]]>"))
                    return false;
            }
            else if (startsWith ("</"))
            {
                return skipPast (">");
            }
            else if (!element (depth + 1))
            {
                return false;
            }
        }
    }

    juce::String::CharPointerType p;
};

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
    if (!DocumentScanner (text).isAcceptable())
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
