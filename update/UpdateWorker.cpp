/*
 * Fetches the update feed once on a worker thread and records the result in the shared check
 * state. While the stream connects and reads, it is published as the state's active stream under
 * the stream lock. Afterwards the body is decoded and parsed, the info is stored under the state's
 * lock and the check is marked done. A stop, an error or empty text marks it failed.
 */
#include "UpdateFeed.h"
#include "UpdateRegistry.h"

UpdateRegistry::Worker::Worker (std::shared_ptr<UpdateChecker::Shared> sharedState)
    : juce::Thread ("VelmorUpdateCheck")
    , shared (std::move (sharedState))
{
}

UpdateRegistry::Worker::~Worker() = default;

juce::MemoryBlock UpdateRegistry::readFeedBody (juce::InputStream& stream, const std::function<bool()>& stop)
{
    juce::MemoryBlock body;
    char piece[readPieceSize];
    while (!stop() && !stream.isExhausted() && body.getSize() < (size_t) feedSizeLimit)
    {
        const auto bytesRead = stream.read (piece, readPieceSize);
        if (bytesRead <= 0)
            break;

        body.append (piece, (size_t) bytesRead);
    }
    return body;
}

void UpdateRegistry::Worker::run()
{
    auto& state = *shared;
    // Writes the outcome before signalling settled, so whoever wakes on that event reads the final
    // state.
    const auto finish = [&state] (juce::int32 outcome)
    {
        state.state = outcome;
        state.settled.signal();
    };
    const auto shouldStop = [this, &state]
    { return state.cancelled.load() || threadShouldExit(); };

    auto stream = std::make_unique<juce::WebInputStream> (juce::URL (state.feedUrl), false);
    stream->withConnectionTimeout (connectionTimeoutMs).withNumRedirectsToFollow (maxRedirects);
    {
        // Testing for a stop and publishing the stream under one lock means a cancel made before
        // this point is seen here, and a later holder of the lock finds the stream in
        // activeStream.
        const juce::ScopedLock sl (state.streamLock);
        if (shouldStop())
            return finish (UpdateChecker::Shared::failed);

        state.activeStream = stream.get();
    }

    const auto connected = stream->connect (nullptr);
    const auto body = connected ? readFeedBody (*stream, shouldStop) : juce::MemoryBlock();
    // A transfer that broke off (refused redirect, reset connection, cancel) leaves an error.
    const auto failed = !connected || stream->isError() || shouldStop();

    {
        // The pointer is cleared under the lock before the stream is deleted, so a holder of the
        // lock does not find a pointer to a deleted stream.
        const juce::ScopedLock sl (state.streamLock);
        state.activeStream = nullptr;
    }
    stream.reset();

    if (failed)
        return finish (UpdateChecker::Shared::failed);

    const auto text = velmor::decodeFeedBody (body.getData(), body.getSize());
    if (text.isEmpty())
        return finish (UpdateChecker::Shared::failed);

    // The status code is not looked at: an error page is simply not a feed.
    const auto info = velmor::parseFeed (text, UpdateChecker::productKey, UpdateChecker::currentVersion);
    {
        const juce::ScopedLock sl (state.lock);
        state.info = info;
    }
    finish (UpdateChecker::Shared::done);
}
