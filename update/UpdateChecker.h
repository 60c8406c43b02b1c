#pragma once

#include "UpdateInfo.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class UpdateRegistry;

/** The editor's handle on the update check. `start` looks, once per process and in the
    background, for a newer version in the maker's update feed; `getResult` tells what was found.
    With the environment variable "VELMOR_UPDATE_TEST" set to a version, the checker shows that
    version instead and never touches the network ("VELMOR_UPDATE_TEST_NOTES" gives its notes).
    Message thread only; the check itself runs on the registry's worker thread. */
class UpdateChecker
{
public:
    /** The state of one check, shared by every editor of the process and the worker thread. */
    struct Shared
    {
        juce::CriticalSection lock;
        UpdateInfo info; // guarded by lock
        juce::CriticalSection streamLock;
        juce::WebInputStream* activeStream = nullptr; // guarded by streamLock
        std::atomic<bool> cancelled{false};
        std::atomic<juce::int32> state{running};
        juce::String feedUrl;              // set before the worker starts, then only read
        juce::WaitableEvent settled{true}; // signalled once state leaves `running`

        static constexpr juce::int32 running = 0;
        static constexpr juce::int32 done = 1;
        static constexpr juce::int32 failed = 2;
    };

    /** Reads one environment variable: its value, or nothing when it is not set. */
    using EnvironmentReader = std::function<std::optional<juce::String> (const char* name)>;

    /** A checker that uses this module's registry and the process environment. */
    UpdateChecker();

    /** A checker that uses `registry` and reads the environment through `readEnvironment`. */
    UpdateChecker (UpdateRegistry& registry, EnvironmentReader readEnvironment);

    /** The first call starts the check (or enters the test mode); later calls do nothing. */
    void start();

    /** What the check found so far; "not available" while it runs or when it failed. */
    UpdateInfo getResult() const;

    bool isTestMode() const noexcept { return testMode; }

    /** The check this editor shares, or null (not started, test mode, or none could start). */
    std::shared_ptr<Shared> getShared() const { return shared; }

    // The plug-in's version, written once as the project's version in the build.
    static constexpr const char* currentVersion = VELMOR_VERSION;
    static constexpr const char* productKey = "verb";
    static constexpr const char* editionKey = "free";
    static constexpr const char* testVersionVariable = "VELMOR_UPDATE_TEST";
    static constexpr const char* testNotesVariable = "VELMOR_UPDATE_TEST_NOTES";

    /** The feed and the maker's store page, fixed when the plug-in is built. */
    static juce::String feedAddress();
    static juce::String storePage();

    /** The notes the test mode shows when "VELMOR_UPDATE_TEST_NOTES" is not set. */
    static juce::String defaultTestNotes();

private:
    UpdateRegistry& registry;
    EnvironmentReader readEnvironment;
    std::shared_ptr<Shared> shared;
    bool started = false;
    bool testMode = false;
    UpdateInfo testInfo;

    JUCE_DECLARE_NON_COPYABLE (UpdateChecker)
};
