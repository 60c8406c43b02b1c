#include "UpdateFeed.h"

#include <cstring>
#include <limits>

namespace velmor
{
namespace
{
juce::int64 readLeadingInteger (juce::String::CharPointerType text)
{
    while (juce::CharacterFunctions::isWhitespace (*text))
        ++text;

    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = text.getAndAdvance() == '-';

    // Saturates like strtol instead of overflowing.
    constexpr auto largest = std::numeric_limits<juce::int64>::max();
    juce::int64 value = 0;
    for (; juce::CharacterFunctions::isDigit (*text); ++text)
    {
        const auto digit = (juce::int64) (*text - '0');
        value = value > (largest - digit) / 10 ? largest : value * 10 + digit;
    }
    return negative ? -value : value;
}

constexpr int deepestFeed = 32; // a real feed nests three levels deep

// The reader adds up the digits of a number in a 64-bit integer, and those of an exponent in a
// 32-bit one, without a limit: more digits overflow (undefined behaviour). A real feed's numbers
// have one digit and no sign; after a minus sign the reader takes the next character as a digit
// unseen, and at the end of the text it reads on past it.
constexpr int longestFeedNumber = 9;

/** The schema as a number; a schema written as text is read as a number too. The framework's
    text-to-number conversion adds up an exponent in an int without a limit, so a text longer
    than any number of ours counts as a later format. */
double schemaNumber (const juce::var& schema)
{
    if (schema.isString() && schema.toString().length() > longestFeedNumber)
        return std::numeric_limits<double>::infinity();
    return (double) schema;
}

/** Calls `visit` with every character of a JSON text that lies outside its strings, until it
    returns false. Strings are taken as the framework's reader takes them: in double or single
    quotes, with backslash escapes. */
template <typename Visit>
void forEachOutsideStrings (const juce::String& text, Visit&& visit)
{
    juce::juce_wchar quote = 0;
    bool escaped = false;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (quote != 0)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
            quote = c;
        else if (!visit (c))
            return;
    }
}
} // namespace

std::array<juce::int64, 3> parseVersion (const juce::String& version)
{
    std::array<juce::int64, 3> components{};
    juce::StringArray tokens;
    tokens.addTokens (version, ".", {});

    for (int i = 0; i < 3 && i < tokens.size(); ++i)
        components[(size_t) i] = readLeadingInteger (tokens[i].getCharPointer());

    return components;
}

bool isNewerVersion (const juce::String& a, const juce::String& b)
{
    const auto first = parseVersion (a);
    const auto second = parseVersion (b);
    for (size_t i = 0; i < first.size(); ++i)
        if (first[i] != second[i])
            return first[i] > second[i];

    return false;
}

int jsonNestingDepth (const juce::String& text, int limit)
{
    int depth = 0, deepest = 0;
    const auto count = [&] (juce::juce_wchar c)
    {
        if (c == '[' || c == '{')
            deepest = std::max (deepest, ++depth);
        else if ((c == ']' || c == '}') && depth > 0)
            --depth;
        return deepest < limit;
    };
    forEachOutsideStrings (text, count);
    return deepest;
}

int longestDigitRun (const juce::String& text)
{
    int run = 0, longest = 0;
    const auto count = [&] (juce::juce_wchar c)
    {
        run = (c >= '0' && c <= '9') ? run + 1 : 0;
        longest = std::max (longest, run);
        return true;
    };
    forEachOutsideStrings (text, count);
    return longest;
}

bool hasMinusSign (const juce::String& text)
{
    bool found = false;
    const auto look = [&] (juce::juce_wchar c)
    {
        found = c == '-';
        return !found;
    };
    forEachOutsideStrings (text, look);
    return found;
}

juce::String decodeFeedBody (const void* data, size_t size)
{
    // An empty body may come without any memory behind it.
    if (data == nullptr || size == 0)
        return {};

    // The text ends at a zero byte: the reader would otherwise read on behind what every other
    // look at the text sees.
    if (const auto* zero = std::memchr (data, 0, size))
        size = (size_t) (static_cast<const char*> (zero) - static_cast<const char*> (data));

    return juce::String::createStringFromData (data, (int) std::min (size, (size_t) std::numeric_limits<int>::max()));
}

UpdateInfo parseFeed (const juce::String& text, const juce::String& productKey, const juce::String& currentVersion)
{
    if (jsonNestingDepth (text, deepestFeed + 1) > deepestFeed || longestDigitRun (text) > longestFeedNumber || hasMinusSign (text))
        return {};

    // The reader counts arrays as objects too: only a real object has properties.
    const auto root = juce::JSON::parse (text);
    auto* rootObject = root.getDynamicObject();
    if (rootObject == nullptr)
        return {};

    // Read as a double: a whole-number cast of a huge value would be undefined. Anything from
    // 3 upwards is a later format, whatever fraction follows.
    const auto schema = rootObject->hasProperty ("schema") ? schemaNumber (root["schema"]) : 2.0;
    if (schema >= 3.0)
        return {};

    const auto product = root[juce::Identifier (productKey)];
    if (product.getDynamicObject() == nullptr)
        return {};

    const auto entry = product["free"];
    if (entry.getDynamicObject() == nullptr)
        return {};

    const auto version = entry["version"].toString();
    if (version.isEmpty() || !isNewerVersion (version, currentVersion))
        return {};

    UpdateInfo info;
    info.available = true;
    info.version = version;
    info.url = entry["url"].toString();
    info.notes = entry["notes"].toString();
    return info;
}
} // namespace velmor
