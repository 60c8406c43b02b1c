#include "update/UpdateFeed.h"

#include <gtest/gtest.h>

TEST (UpdateVersions, ComponentsAreReadLikeLongIntegers)
{
    struct Case
    {
        const char* text;
        std::array<juce::int64, 3> expected;
    };
    constexpr auto largest = std::numeric_limits<juce::int64>::max();
    // clang-format off
    const Case cases[] = {
        { "1.2.3",                          { 1, 2, 3 } },
        { "1.10.0",                         { 1, 10, 0 } },
        { "2",                              { 2, 0, 0 } },
        { "1.0",                            { 1, 0, 0 } },
        { "",                               { 0, 0, 0 } },
        { "v2.0.0",                         { 0, 0, 0 } },
        { "garbage",                        { 0, 0, 0 } },
        { " 3. +4.-5",                      { 3, 4, -5 } },
        { "1.2.3.4",                        { 1, 2, 3 } },
        { "1.2rc1.7beta",                   { 1, 2, 7 } },
        { "99999999999999999999999.1.0",    { largest, 1, 0 } },
        { "-99999999999999999999999",       { -largest, 0, 0 } },
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ (velmor::parseVersion (c.text), c.expected) << c.text;
}

TEST (UpdateVersions, NewerComparesMajorThenMinorThenPatch)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool newer;
    };
    // clang-format off
    const Case cases[] = {
        { "1.10.0",  "1.9.9",  true },
        { "1.9.9",   "1.10.0", false },
        { "1.0",     "1.0.0",  false },
        { "1.0.0",   "1.0",    false },
        { "2",       "1.9.9",  true },
        { "v2.0.0",  "1.0.0",  false },
        { "1.0.1",   "1.0.0",  true },
        { "1.0.0",   "1.0.0",  false },
        { "",        "1.0.0",  false },
        { "garbage", "0.0.0",  false },
        { "99999999999999999999.0.0", "1.0.0", true },
        { "99999999999999999999.0.0", "99999999999999999998.0.0", false }, // both at the largest value
        { "1.0.0",   "",       true },
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ (velmor::isNewerVersion (c.a, c.b), c.newer) << c.a << " vs " << c.b;
}

namespace
{
UpdateInfo parse (const juce::String& text) { return velmor::parseFeed (text, "verb", "1.0.0"); }
} // namespace

TEST (UpdateFeed, ReadsTheEntryOfThisProductAndEdition)
{
    const auto info = parse (juce::String::fromUTF8 (R"({ "schema": 2, "other": {}, "verb": { "pro": { "version": "9.0.0" },
        "free": { "version": "1.2.0", "url": "https://orvik.example/get", "notes": "・速くなりました\nLine two", "extra": 5 } } })"));

    EXPECT_TRUE (info.available);
    EXPECT_EQ (info.version, "1.2.0");
    EXPECT_EQ (info.url, "https://orvik.example/get");
    EXPECT_EQ (info.notes, juce::String::fromUTF8 ("・速くなりました\nLine two"));
}

TEST (UpdateFeed, AnythingElseIsNotAvailable)
{
    struct Case
    {
        const char* name;
        juce::String text;
        bool available;
    };
    const juce::String entry = R"("verb": { "free": { "version": "1.2.0", "url": "https://orvik.example/get" } })";
    const Case cases[] = {
        {"no schema counts as 2", "{ " + entry + " }", true},
        {"schema 2", R"({ "schema": 2, )" + entry + " }", true},
        {"schema 3 is a later format", R"({ "schema": 3, )" + entry + " }", false},
        {"schema 2.5 reads as 2", R"({ "schema": 2.5, )" + entry + " }", true},
        {"huge schema", R"({ "schema": 1e300, )" + entry + " }", false},
        {"schema as text", R"({ "schema": "3", )" + entry + " }", false},
        {"schema as a long text", R"({ "schema": "2e4000000000", )" + entry + " }", false},
        {"not JSON", "<html><body>502 Bad Gateway</body></html>", false},
        {"empty", "", false},
        {"array root", "[ { " + entry + " } ]", false},
        {"product missing", R"({ "schema": 2, "reverb": {} })", false},
        {"product not an object", R"({ "verb": "1.2.0" })", false},
        {"product an array", R"({ "verb": [ { "free": { "version": "1.2.0" } } ] })", false},
        {"edition missing", R"({ "verb": { "pro": { "version": "1.2.0" } } })", false},
        {"edition not an object", R"({ "verb": { "free": [ "1.2.0" ] } })", false},
        {"version missing", R"({ "verb": { "free": { "url": "https://orvik.example/" } } })", false},
        {"same version", R"({ "verb": { "free": { "version": "1.0.0" } } })", false},
        {"older version", R"({ "verb": { "free": { "version": "0.9.9" } } })", false},
        {"version with a letter", R"({ "verb": { "free": { "version": "v2.0.0" } } })", false},
        {"version as a number", R"({ "verb": { "free": { "version": 2 } } })", true},
        {"cut short", "{ " + entry.dropLastCharacters (4), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ (parse (c.text).available, c.available) << c.name;
}

TEST (UpdateFeed, DeeplyNestedTextIsRefusedWithoutRecursingIntoIt)
{
    // 64 KiB of brackets would recurse once per bracket in the JSON reader: deep enough to
    // overflow a worker thread's stack. It must simply not be a feed.
    EXPECT_FALSE (parse (juce::String::repeatedString ("[", 65536)).available);
    EXPECT_FALSE (parse (R"({ "verb": { "free": )" + juce::String::repeatedString (R"({ "a": )", 40000) + "1").available);

    EXPECT_EQ (velmor::jsonNestingDepth (R"({ "a": [ { } ], "b": "[[[[{{{{" })", 100), 3); // brackets inside strings do not count
    EXPECT_EQ (velmor::jsonNestingDepth (R"({ "a": "\"[[[" })", 100), 1);                  // nor after an escaped quote
    EXPECT_EQ (velmor::jsonNestingDepth (juce::String::repeatedString ("[", 1000), 33), 33);

    // A real feed with nesting to spare is still read.
    EXPECT_TRUE (parse (R"({ "x": [[[[[[[[[[1]]]]]]]]]], "verb": { "free": { "version": "1.2.0" } } })").available);
}

TEST (UpdateFeed, SingleQuotedStringsHideNoNesting)
{
    // The reader takes strings in single quotes too: a double quote inside one opens nothing.
    EXPECT_EQ (velmor::jsonNestingDepth (R"({ "a": ['"', [[[1]]], '"'] })", 100), 5);
    EXPECT_EQ (velmor::jsonNestingDepth (R"({ "a": '[[[\'' })", 100), 1);
    EXPECT_FALSE (parse (R"({ "a": ['"', )" + juce::String::repeatedString ("[", 40000) + "1").available);
}

TEST (UpdateFeed, NumbersTooLongForTheReaderAreRefusedBeforeParsing)
{
    // The reader sums the digits of a number in a 64-bit integer and those of an exponent in a
    // 32-bit one, without a limit; overflowing them is undefined behaviour.
    const juce::String entry = R"("verb": { "free": { "version": "1.2.0" } })";
    EXPECT_FALSE (parse (R"({ "schema": 99999999999999999999, )" + entry + " }").available);
    EXPECT_FALSE (parse (R"({ "schema": 1e99999999999, )" + entry + " }").available);
    EXPECT_TRUE (parse (R"({ "schema": 2, "build": 123456789, )" + entry + " }").available);

    EXPECT_EQ (velmor::longestDigitRun (R"({ "a": 12345, "b": "1234567890123", 'c': '99999999' })"), 5);
}

TEST (UpdateFeed, MinusSignsAreRefusedBeforeParsing)
{
    // After a minus sign the reader takes the next character as a digit unseen: at the end of the
    // text it reads on past it.
    const juce::String entry = R"("verb": { "free": { "version": "1.2.0" } })";
    EXPECT_FALSE (parse (R"({ "schema": -1, )" + entry + " }").available);
    EXPECT_FALSE (parse ("[-").available);
    EXPECT_TRUE (parse (R"({ "note": "-1", )" + entry + " }").available); // inside a string it is text

    EXPECT_TRUE (velmor::hasMinusSign ("[ 1, -"));
    EXPECT_FALSE (velmor::hasMinusSign (R"([ "-", '-' ])"));
}

TEST (UpdateFeed, TheBodyEndsAtItsFirstZeroByte)
{
    // The reader would otherwise read on behind the zero byte, where no check of the text looks.
    const char body[] = "[-\0" "99999999999999999999]";
    EXPECT_EQ (velmor::decodeFeedBody (body, sizeof (body) - 1), "[-");
    EXPECT_FALSE (parse (velmor::decodeFeedBody (body, sizeof (body) - 1)).available);
}

TEST (UpdateFeed, BodiesAreDecodedIntoWholeCharacters)
{
    const auto feed = juce::String::fromUTF8 (R"({ "verb": { "free": { "version": "1.2.0", "notes": "ホール" } } })");
    const auto* bytes = feed.toRawUTF8();
    const auto size = feed.getNumBytesAsUTF8();
    EXPECT_EQ (velmor::decodeFeedBody (bytes, size), feed);
    EXPECT_TRUE (parse (velmor::decodeFeedBody (bytes, size)).available);

    // Cut inside the last Japanese character, as the reader's size limit can cut a body: the
    // text still ends where the bytes end, and reading it stays inside it.
    const auto cut = velmor::decodeFeedBody (bytes, size - 8);
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (cut.toRawUTF8(), (int) cut.getNumBytesAsUTF8()));
    EXPECT_FALSE (parse (cut).available);
}
