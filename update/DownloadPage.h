#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace velmor
{
/** True when `address` may be opened in the web browser: an http or https address with a host,
    written only in the characters of a URL that no shell gives a meaning inside double quotes.
    Anything else that a feed might carry (file:, javascript:, a path, a command line, control
    characters, spaces, quotes, dollar signs, backslashes) is refused. */
bool isSafeDownloadPage (const juce::String& address);

/** Opens `address` with `launch` when it is safe; returns whether it did. The default launcher
    is the system's web browser. */
using PageLauncher = std::function<bool (const juce::URL&)>;
bool openDownloadPage (const juce::String& address, const PageLauncher& launch = {});

/** The update dialog's Update action for `address`: opens it through `openDownloadPage`. */
std::function<void()> makeDownloadPageAction (const juce::String& address, PageLauncher launch = {});
} // namespace velmor
