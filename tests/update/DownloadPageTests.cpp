/*
 * Tests velmor::isSafeDownloadPage on a table of addresses and the actions built on it:
 * makeDownloadPageAction and openDownloadPage hand a page to the given PageLauncher only when the
 * check accepts its address.
 */
#include "update/DownloadPage.h"

#include <gtest/gtest.h>

TEST (DownloadPage, OnlyWebAddressesWithAHostAreOpened)
{
    struct Case
    {
        juce::String address;
        bool safe;
    };
    // Accepted: http or https in any letter case, with a host and optionally a port, a bracketed
    // IPv6 host, percent escapes, a query or a fragment. Rejected: other schemes, bare paths,
    // missing or hyphen-led hosts, quotes, spaces, backslashes, shell characters, control
    // characters, raw non-ASCII and a 3000-character path.
    const Case cases[] = {
        {"https://orvik.example/plugins/velmor-zozi", true},
        {"http://orvik.example/download?edition=free&v=1.2.0#top", true},
        {"HTTPS://Orvik.Example/Get", true},
        {"https://orvik.example:8443/get", true},
        {"https://[2001:db8::1]/get", true},
        {"https://orvik.example/caf%C3%A9", true},
        {"https://orvik.example", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"file://C:/Windows/System32/calc.exe", false},
        {"javascript:alert(1)", false},
        {"ftp://orvik.example/file", false},
        {"smb://orvik.example/share", false},
        {"/usr/bin/xterm", false},
        {"C:\\Windows\\System32\\cmd.exe", false},
        {"calc.exe", false},
        {"orvik.example/get", false},
        {"https://", false},
        {"https:///path-without-host", false},
        {"https://user@/path", false},
        {"https://-bad.example/", false},
        {"https://orvik.example/\"; rm -rf ~; \"", false},
        {"https://orvik.example/$(touch /tmp/x)", false},
        {"https://orvik.example/`id`", false},
        {"https://orvik.example/a b", false},
        {"https://orvik.example/\\..\\", false},
        {"https://orvik.example/'quote'", false},
        {"https://orvik.example/\nsecond line", false},
        {"https://orvik.example/\tx", false},
        {juce::String ("https://orvik.example/") + juce::String::charToString (0x7f), false},
        {juce::String::fromUTF8 ("https://orvik.example/café"), false},
        {"https://orvik.example/" + juce::String::repeatedString ("a", 3000), false},
        {"https://evil.example\\@orvik.example/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ (velmor::isSafeDownloadPage (c.address), c.safe) << c.address;
}

TEST (DownloadPage, TheActionLaunchesOnlySafeAddresses)
{
    juce::StringArray launched;
    const velmor::PageLauncher record = [&launched] (const juce::URL& url)
    {
        launched.add (url.toString (true));
        return true;
    };

    // Each action is invoked at once; for these unsafe addresses it must return without calling
    // record.
    velmor::makeDownloadPageAction ("file:///bin/sh", record)();
    velmor::makeDownloadPageAction ("javascript:alert(1)", record)();
    velmor::makeDownloadPageAction ("", record)();
    EXPECT_TRUE (launched.isEmpty());

    velmor::makeDownloadPageAction ("https://orvik.example/get?edition=free", record)();
    ASSERT_EQ (launched.size(), 1);
    // The launched address keeps its query, read back through toString(true).
    EXPECT_EQ (launched[0], "https://orvik.example/get?edition=free");

    // openDownloadPage gives false for a rejected address and true here, where the launcher
    // accepted the safe one.
    EXPECT_FALSE (velmor::openDownloadPage ("file:///bin/sh", record));
    EXPECT_TRUE (velmor::openDownloadPage ("https://orvik.example/", record));
}
