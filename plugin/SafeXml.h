#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Parsing XML that comes from outside the plug-in (host state blobs, the shared preset file).

    The framework's parser recurses once per nesting level and expands entities declared in a
    document type definition, recursively and without a limit, so a deeply nested document or a
    self-referencing entity would overflow the stack of whatever thread the host uses. Our own
    documents are a few levels deep and never carry a document type definition, so anything
    else is treated as unreadable before the parser sees it. */
namespace SafeXml
{
/** Deeper documents are refused; ours nest at most five levels. */
constexpr int maximumDepth = 32;

/** The document element of `text`, or nullptr when it does not parse or is refused. */
std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

/** Unwraps the framework's binary XML wrapping (magic "VC2!", 32-bit length, UTF-8 text) the way
    `AudioProcessor::getXmlFromBinary` does, with the limits of `parse`. Nothing unless the size
    exceeds 8 bytes, the magic matches and the stored length is above 0; at most
    `sizeInBytes - 8` bytes of text are read. */
std::unique_ptr<juce::XmlElement> fromBinary (const void* data, int sizeInBytes);
} // namespace SafeXml
