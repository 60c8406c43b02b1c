#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <string>

/** A small HTTP/1.0 server on 127.0.0.1 for the tests of the update check, its own and the
    editor's: it answers GET requests from a table of routes, one connection at a time, and counts
    the requests per path. It serves at most `maxConnections` connections and waits at most a few
    seconds for anything, so a test that goes wrong cannot hang on it. */
class LoopbackServer : private juce::Thread
{
public:
    struct Response
    {
        int status = 200;
        juce::String location; // sent as "Location" when not empty
        std::string body; // not a MemoryBlock: copying an empty one hands memcpy a null pointer
        bool neverAnswer = false; // accept, read the request, then stay silent until released
    };

    LoopbackServer();
    ~LoopbackServer() override;

    bool isListening() const noexcept { return port > 0; }

    void setRoute (const juce::String& path, Response response);
    void setRoute (const juce::String& path, const juce::String& body);
    void setRedirect (const juce::String& path, const juce::String& targetPath);

    /** "http://127.0.0.1:<port><path>" */
    juce::String urlFor (const juce::String& path) const;

    int requestsFor (const juce::String& path) const;
    int totalRequests() const;

    /** Waits until a request for a silent route has come in. */
    bool waitForSilentRequest (int timeoutMs) { return silentRequestArrived.wait (timeoutMs); }

    /** Lets silent connections close. */
    void releaseSilent() { releaseEvent.signal(); }

    static constexpr int maxConnections = 32;
    static constexpr int ioTimeoutMs = 5000;
    static constexpr int silentLimitMs = 10000;

private:
    void run() override;
    void serve (juce::StreamingSocket& connection);
    juce::String readRequestPath (juce::StreamingSocket& connection);

    juce::StreamingSocket listener;
    int port = 0;
    mutable juce::CriticalSection lock;
    std::map<juce::String, Response> routes; // guarded by lock
    std::map<juce::String, int> counts;      // guarded by lock
    int total = 0;                           // guarded by lock
    juce::WaitableEvent silentRequestArrived{true};
    juce::WaitableEvent releaseEvent{true};
};
