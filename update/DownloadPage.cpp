#include "DownloadPage.h"

namespace velmor
{
namespace
{
// RFC 3986 characters, less those a POSIX shell still reads inside double quotes ($ ` \ ")
// and less the quote that ends a quoted argument ('). On Linux the browser is started through
// "/bin/sh -c" with the address in double quotes.
bool isAllowedCharacter (juce::juce_wchar c)
{
    if (juce::CharacterFunctions::isLetterOrDigit (c) && c < 128)
        return true;

    return juce::String ("-._~:/?#[]@!&()*+,;=%").containsChar (c);
}

bool isAllowedHost (const juce::String& host)
{
    if (host.startsWithChar ('['))
        return host.endsWithChar (']') && host.length() > 2 && host.substring (1, host.length() - 1).containsOnly ("0123456789abcdefABCDEF:.");

    return host.isNotEmpty() && host.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-") && !host.startsWithChar ('.') && !host.startsWithChar ('-');
}

juce::String schemeOf (const juce::String& address) { return address.upToFirstOccurrenceOf ("://", false, false).toLowerCase(); }
} // namespace

bool isSafeDownloadPage (const juce::String& address)
{
    if (address.isEmpty() || address.length() > 2048)
        return false;

    for (auto c : address)
        if (!isAllowedCharacter (c))
            return false;

    if (!address.contains ("://"))
        return false;

    const auto scheme = schemeOf (address);
    if (scheme != "https" && scheme != "http")
        return false;

    // Authority: up to the first of / ? #, without user information and port.
    auto authority = address.fromFirstOccurrenceOf ("://", false, false);
    for (auto end : {"/", "?", "#"})
        authority = authority.upToFirstOccurrenceOf (end, false, false);
    const auto hostAndPort = authority.fromLastOccurrenceOf ("@", false, false);
    auto host = hostAndPort;
    if (!hostAndPort.startsWithChar ('['))
        host = hostAndPort.upToFirstOccurrenceOf (":", false, false);
    else if (hostAndPort.contains ("]"))
        host = hostAndPort.upToFirstOccurrenceOf ("]", true, false);

    return isAllowedHost (host);
}

bool openDownloadPage (const juce::String& address, const PageLauncher& launch)
{
    if (!isSafeDownloadPage (address))
        return false;

    const juce::URL url (address);
    return launch ? launch (url) : url.launchInDefaultBrowser();
}

std::function<void()> makeDownloadPageAction (const juce::String& address, PageLauncher launch)
{
    return [address, launch = std::move (launch)]
    { openDownloadPage (address, launch); };
}
} // namespace velmor
