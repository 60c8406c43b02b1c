/*
 * Chooses once, in start, between a test result taken from the environment and a background check
 * shared through the registry; getResult returns the test info or a locked copy of the shared
 * info.
 */
#include "UpdateChecker.h"

#include "ProcessEnvironment.h"
#include "UpdateFeed.h"
#include "UpdateRegistry.h"

UpdateChecker::UpdateChecker()
    : UpdateChecker (UpdateRegistry::forThisModule(), velmor::readEnvironmentVariable)
{
}

UpdateChecker::UpdateChecker (UpdateRegistry& registryToUse, EnvironmentReader reader)
    : registry (registryToUse)
    , readEnvironment (std::move (reader))
{
}

void UpdateChecker::start()
{
    // exchange marks the checker as started, so every later call returns here.
    if (std::exchange (started, true))
        return;

    const auto testVersion = readEnvironment (testVersionVariable);
    // A variable set to an empty text counts as unset, and the real check runs.
    if (testVersion.has_value() && testVersion->isNotEmpty())
    {
        testMode = true;
        testInfo.version = *testVersion;
        testInfo.available = velmor::isNewerVersion (*testVersion, currentVersion);
        testInfo.url = storePage();
        // A notes variable that is set but empty gives empty notes, not the default ones.
        testInfo.notes = readEnvironment (testNotesVariable).value_or (defaultTestNotes());
        return;
    }

    // Null when the registry is shutting down or the worker could not start; getResult then
    // reports not available.
    shared = registry.acquire();
}

UpdateInfo UpdateChecker::getResult() const
{
    if (testMode)
        return testInfo;

    if (shared == nullptr)
        return {};

    const juce::ScopedLock sl (shared->lock);
    return shared->info;
}

juce::String UpdateChecker::feedAddress() { return VELMOR_UPDATE_FEED_URL; }

juce::String UpdateChecker::storePage() { return VELMOR_UPDATE_STORE_PAGE; }

juce::String UpdateChecker::defaultTestNotes()
{
    return juce::String::fromUTF8 ("・これは表示の確認用です（通信していません）\n"
                                   "・VELMOR_UPDATE_TEST を外せば出なくなります");
}
