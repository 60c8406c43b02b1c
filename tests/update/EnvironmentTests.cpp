/*
 * Tests velmor::readEnvironmentVariable against the real process environment, set through
 * ScopedVariable, and checks that an UpdateChecker given that reader enters test mode from real
 * variables without any request.
 */
#include "LoopbackServer.h"
#include "update/ProcessEnvironment.h"
#include "update/UpdateChecker.h"
#include "update/UpdateRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Sets a variable of this process for one test.
struct ScopedVariable
{
    // Only the pointer is kept, so name must outlive the object; the destructor unsets the
    // variable whatever it held before.
    ScopedVariable (const char* variableName, const char* value)
        : name (variableName)
    {
        setenv (name, value, 1);
    }
    ~ScopedVariable() { unsetenv (name); }
    const char* name;
};
} // namespace

TEST (ProcessEnvironment, TellsUnsetFromEmptyAndReadsUtf8)
{
    constexpr auto name = "VELMOR_UPDATE_TESTS_PROBE";
    // Unset first so an inherited value cannot hide the unset case.
    unsetenv (name);
    EXPECT_FALSE (velmor::readEnvironmentVariable (name).has_value());

    {
        const ScopedVariable empty (name, "");
        ASSERT_TRUE (velmor::readEnvironmentVariable (name).has_value());
        EXPECT_TRUE (velmor::readEnvironmentVariable (name)->isEmpty());
    }
    {
        // Raw UTF-8 bytes go into the environment and must come back decoded as UTF-8.
        const ScopedVariable japanese (name, "・変更点\n2行目");
        EXPECT_EQ (velmor::readEnvironmentVariable (name), juce::String::fromUTF8 ("・変更点\n2行目"));
    }
}

TEST (ProcessEnvironment, TheTestModeReadsTheRealVariables)
{
    LoopbackServer server;
    UpdateRegistry registry (server.urlFor ("/latest.json"));
    const ScopedVariable version (UpdateChecker::testVersionVariable, "1.0.1");
    const ScopedVariable notes (UpdateChecker::testNotesVariable, "・環境からのメモ");

    // The reader function itself serves as the EnvironmentReader.
    UpdateChecker checker (registry, velmor::readEnvironmentVariable);
    checker.start();

    EXPECT_TRUE (checker.isTestMode());
    EXPECT_EQ (checker.getResult().version, "1.0.1");
    EXPECT_EQ (checker.getResult().notes, juce::String::fromUTF8 ("・環境からのメモ"));
    EXPECT_EQ (registry.getNumWorkers(), 0);
    EXPECT_EQ (server.totalRequests(), 0);
}
