#pragma once

#include "UpdateChecker.h"

#include <functional>
#include <memory>

/** The update checks of one loaded module. One check serves every editor opened while the
    module stays loaded; a failed one is retried by the next editor. When the framework shuts
    down (the host unloads the plug-in), the running checks are cancelled and given 200 ms in
    all to end; a thread that is still running then is abandoned, and the module is pinned in
    memory so that its code stays mapped under that thread. */
class UpdateRegistry
{
public:
    /** A registry whose checks fetch `feedUrl`. */
    explicit UpdateRegistry (juce::String feedUrl);

    /** Shuts down, if that has not happened yet. */
    ~UpdateRegistry();

    /** The registry of this module, fetching the feed address the plug-in was built with. */
    static UpdateRegistry& forThisModule();

    /** The running or finished check of this process, or a new one; null once shut down or
        when no thread could be started. */
    std::shared_ptr<UpdateChecker::Shared> acquire();

    struct ShutdownReport
    {
        int finished = 0;          // workers that ended within the budget and were deleted
        int abandoned = 0;         // workers left running
        bool modulePinned = false; // the module was pinned for the abandoned ones
    };

    /** Cancels every check and waits for the workers, at most `budgetMs` in all. Later calls and
        later acquires find the registry shut down. */
    ShutdownReport shutdown (int budgetMs = shutdownBudgetMs);

    /** How many worker threads the registry holds (finished ones until the next acquire). */
    int getNumWorkers() const;

    static constexpr int shutdownBudgetMs = 200;
    static constexpr int connectionTimeoutMs = 4000;
    static constexpr int maxRedirects = 2;
    static constexpr int feedSizeLimit = 65536;
    static constexpr int readPieceSize = 4096;

    /** The worker thread "VelmorUpdateCheck": one fetch of the feed. */
    class Worker : public juce::Thread
    {
    public:
        explicit Worker (std::shared_ptr<UpdateChecker::Shared> shared);
        ~Worker() override;

        void run() override;

        const std::shared_ptr<UpdateChecker::Shared> shared;
    };

    /** Reads `stream` in pieces of `readPieceSize` until it ends, a read gives nothing, `stop`
        says so, or `feedSizeLimit` bytes are in (the last piece may pass that mark). */
    static juce::MemoryBlock readFeedBody (juce::InputStream& stream, const std::function<bool()>& stop);

private:
    struct Core;
    const std::shared_ptr<Core> core; // shared with the shutdown hook, which may outlive us

    JUCE_DECLARE_NON_COPYABLE (UpdateRegistry)
};
