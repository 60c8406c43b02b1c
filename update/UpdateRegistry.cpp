#include "UpdateRegistry.h"

#include "ModulePin.h"

#include <juce_events/juce_events.h>

#include <mutex>
#include <vector>

struct UpdateRegistry::Core : std::enable_shared_from_this<Core>
{
    explicit Core (juce::String address)
        : feedUrl (std::move (address))
    {
    }

    std::shared_ptr<UpdateChecker::Shared> acquire();
    ShutdownReport shutdown (int budgetMs);
    void installHookLocked();

    const juce::String feedUrl;
    std::mutex mutex;
    bool shuttingDown = false;                      // guarded by mutex
    std::shared_ptr<UpdateChecker::Shared> current; // guarded by mutex
    std::vector<std::unique_ptr<Worker>> workers;   // guarded by mutex
    bool hookInstalled = false;                     // guarded by mutex
};

namespace
{
// Deleted by the framework when it shuts down, which is when a host unloads the plug-in.
class ShutdownHook : public juce::DeletedAtShutdown
{
public:
    explicit ShutdownHook (std::function<void()> onShutdown)
        : shutdownRegistry (std::move (onShutdown))
    {
    }
    ~ShutdownHook() override { shutdownRegistry(); }

private:
    const std::function<void()> shutdownRegistry;
};
} // namespace

UpdateRegistry::UpdateRegistry (juce::String feedAddress)
    : core (std::make_shared<Core> (std::move (feedAddress)))
{
}

UpdateRegistry::~UpdateRegistry() { core->shutdown (shutdownBudgetMs); }

UpdateRegistry& UpdateRegistry::forThisModule()
{
    static UpdateRegistry registry (UpdateChecker::feedAddress());
    return registry;
}

std::shared_ptr<UpdateChecker::Shared> UpdateRegistry::acquire() { return core->acquire(); }

UpdateRegistry::ShutdownReport UpdateRegistry::shutdown (int budgetMs) { return core->shutdown (budgetMs); }

int UpdateRegistry::getNumWorkers() const
{
    const std::lock_guard<std::mutex> lock (core->mutex);
    return (int) core->workers.size();
}

std::shared_ptr<UpdateChecker::Shared> UpdateRegistry::Core::acquire()
{
    const std::lock_guard<std::mutex> lock (mutex);
    if (shuttingDown)
        return {};

    workers.erase (std::remove_if (workers.begin(), workers.end(), [] (auto& w)
                                   { return !w->isThreadRunning(); }),
                   workers.end());

    // One check serves every editor while the module stays loaded; only a failed one is repeated.
    if (current != nullptr && current->state != UpdateChecker::Shared::failed)
        return current;

    auto shared = std::make_shared<UpdateChecker::Shared>();
    shared->feedUrl = feedUrl;
    auto worker = std::make_unique<Worker> (shared);
    if (!worker->startThread (juce::Thread::Priority::background))
        return {};

    workers.push_back (std::move (worker));
    current = shared;
    installHookLocked();
    return shared;
}

void UpdateRegistry::Core::installHookLocked()
{
    if (std::exchange (hookInstalled, true))
        return;

    // The hook keeps the registry's state alive, so it may run after the registry is gone.
    new ShutdownHook ([self = shared_from_this()]
                      { self->shutdown (shutdownBudgetMs); });
}

UpdateRegistry::ShutdownReport UpdateRegistry::Core::shutdown (int budgetMs)
{
    const auto startMs = juce::Time::getMillisecondCounterHiRes();
    std::vector<Worker*> stopping;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        shuttingDown = true;
        current.reset();
        for (auto& worker : workers)
        {
            auto& shared = *worker->shared;
            shared.cancelled = true;
            {
                // Cancelling the stream makes a blocking connect or read return.
                const juce::ScopedLock sl (shared.streamLock);
                if (shared.activeStream != nullptr)
                    shared.activeStream->cancel();
            }
            worker->signalThreadShouldExit();
            worker->notify();
            stopping.push_back (worker.get());
        }
    }

    // One budget for all workers, counted from the start of the shutdown.
    for (auto* worker : stopping)
    {
        const auto elapsedMs = juce::Time::getMillisecondCounterHiRes() - startMs;
        worker->waitForThreadToExit (juce::jmax (0, budgetMs - (int) elapsedMs));
    }

    ShutdownReport report;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        for (auto& worker : workers)
        {
            if (worker->isThreadRunning())
            {
                // Left alive on purpose: deleting a running thread object would wait for it.
                worker.release();
                ++report.abandoned;
            }
            else
            {
                worker.reset();
                ++report.finished;
            }
        }
        workers.clear();
    }

    // The abandoned threads still run our code: the host must not unmap it under them.
    if (report.abandoned > 0)
        report.modulePinned = velmor::pinModuleContainingThisCode();

    return report;
}
