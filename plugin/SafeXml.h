#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/** Parsing XML that comes from outside the plug-in (host state blobs, the shared preset file,
    the window settings file).

    The framework's parser recurses once per nesting level, expands entities declared in a
    document type definition recursively and without a limit, never gets past a processing
    instruction followed by text inside an element, and recovers from errors in ways that make it
    read another nesting than the text shows. A hostile document could overflow the stack of
    whatever thread the host uses or hold it for ever. Our own documents are a few levels deep,
    plainly formed, and carry neither a document type definition nor instructions inside the
    root, so anything else is treated as unreadable before the parser sees it. */
namespace SafeXml
{
/** Deeper documents are refused; ours nest at most five levels. */
constexpr int maximumDepth = 32;

/** The document element of `text`, or nullptr when it does not parse or is refused. */
std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

/** The tree of a parsed element, for documents from outside. The parser keeps every copy of an
    attribute that a tag repeats, and so does the framework's conversion into a tree; the tree
    then reads the first copy, but writes only the last one back out, so saving it again would
    change the value. Here only the first copy of each property is kept, in every node. */
juce::ValueTree toTree (const juce::XmlElement& element);

/** Unwraps the framework's binary XML wrapping (magic "VC2!", 32-bit length, UTF-8 text) the way
    `AudioProcessor::getXmlFromBinary` does, with the limits of `parse`. Nothing unless the size
    exceeds 8 bytes, the magic matches and the stored length is above 0; at most
    `sizeInBytes - 8` bytes of text are read. */
std::unique_ptr<juce::XmlElement> fromBinary (const void* data, int sizeInBytes);
} // namespace SafeXml
