#pragma once

#include "UpdateInfo.h"

#include <array>

namespace velmor
{
/** The first three point-separated numbers of a version text (major, minor, patch). Each is read
    like a C long: leading blanks skipped, an optional sign, then digits up to the first other
    character (0 when there are none; a value too large for 64 bits stays at the largest one).
    Missing numbers are 0, further ones are ignored. */
std::array<juce::int64, 3> parseVersion (const juce::String& version);

/** True when `a` names a later version than `b`; equal versions are not newer. */
bool isNewerVersion (const juce::String& a, const juce::String& b);

/** The feed body as text, up to its first zero byte: UTF-8 as it is, anything else read as
    Windows-1252. The framework's plain UTF-8 conversion copies a broken sequence as it is (a
    body cut off inside a character ends with one), and every later walk through such a text
    reads past its end. */
juce::String decodeFeedBody (const void* data, size_t size);

/** Reads an update feed:
        { "schema": 2, "<productKey>": { "free": { "version": ..., "url": ..., "notes": ... } } }
    A missing schema counts as 2; a later schema, a text that is not such a JSON object, or a
    version that is not newer than `currentVersion` gives "not available". */
UpdateInfo parseFeed (const juce::String& text, const juce::String& productKey, const juce::String& currentVersion);

/** How deeply arrays and objects nest in a JSON text (strings in either quote skipped), counted
    up to `limit` and no further. The JSON reader recurses once per level, so a feed is refused
    before parsing when it nests more deeply than any real feed would. */
int jsonNestingDepth (const juce::String& text, int limit);

/** The most digits in a row outside the strings of a JSON text. The JSON reader overflows on
    numbers with many digits, so a feed is refused before parsing when one is longer than any
    real feed's. */
int longestDigitRun (const juce::String& text);

/** Whether a JSON text has a minus sign outside its strings. After one the JSON reader takes the
    next character as a digit without looking, and reads past the end of a text that ends there;
    a real feed has no negative numbers, so such a feed is refused before parsing. */
bool hasMinusSign (const juce::String& text);
} // namespace velmor
