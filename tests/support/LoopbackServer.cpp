/*
 * Serves HTTP on a background thread: run accepts one connection at a time, up to maxConnections,
 * and hands each to serve, which reads the request path, counts it and answers from the route
 * table. A silent route is held open until releaseEvent or silentLimitMs instead. The test thread
 * sets routes and reads counts under the same lock the server thread uses.
 */
#include "LoopbackServer.h"

LoopbackServer::LoopbackServer()
    : juce::Thread ("Update test server")
{
    // Port 0 lets the system pick a free port; if listening fails, port stays 0, the thread never
    // starts and isListening is false.
    if (listener.createListener (0, "127.0.0.1"))
    {
        port = listener.getBoundPort();
        startThread();
    }
}

LoopbackServer::~LoopbackServer()
{
    // The order matters: flag the exit, wake any held silent connection, then allow ioTimeoutMs
    // plus a second so a serve stuck in a socket wait can finish.
    signalThreadShouldExit();
    releaseEvent.signal();
    stopThread (ioTimeoutMs + 1000);
    listener.close();
}

void LoopbackServer::setRoute (const juce::String& path, Response response)
{
    const juce::ScopedLock sl (lock);
    // A later route for the same path replaces the earlier one.
    routes[path] = std::move (response);
}

void LoopbackServer::setRoute (const juce::String& path, const juce::String& body)
{
    Response response;
    response.body.assign (body.toRawUTF8(), body.getNumBytesAsUTF8());
    setRoute (path, std::move (response));
}

void LoopbackServer::setRedirect (const juce::String& path, const juce::String& targetPath)
{
    Response response;
    response.status = 302;
    // The target is an absolute URL on this same server.
    response.location = urlFor (targetPath);
    setRoute (path, std::move (response));
}

juce::String LoopbackServer::urlFor (const juce::String& path) const { return "http://127.0.0.1:" + juce::String (port) + path; }

int LoopbackServer::requestsFor (const juce::String& path) const
{
    const juce::ScopedLock sl (lock);
    const auto found = counts.find (path);
    return found == counts.end() ? 0 : found->second;
}

int LoopbackServer::totalRequests() const
{
    const juce::ScopedLock sl (lock);
    return total;
}

void LoopbackServer::run()
{
    // Only accepted connections count towards maxConnections; a 50 ms wait that sees nothing does
    // not.
    for (int served = 0; served < maxConnections && !threadShouldExit();)
    {
        // Short waits, so that the thread notices when the test is over.
        if (listener.waitUntilReady (true, 50) != 1)
            continue;

        std::unique_ptr<juce::StreamingSocket> connection (listener.waitForNextConnection());
        if (connection == nullptr)
            continue;

        ++served;
        serve (*connection);
        connection->close();
    }
}

juce::String LoopbackServer::readRequestPath (juce::StreamingSocket& connection)
{
    juce::MemoryOutputStream request;
    char buffer[1024];
    // Reads until the blank line that ends the headers, or until at least 16384 bytes have come
    // in; a request cut off at that cap is parsed as it stands.
    while (!request.toString().contains ("\r\n\r\n") && request.getDataSize() < 16384)
    {
        if (connection.waitUntilReady (true, ioTimeoutMs) != 1)
            return {};
        const auto n = connection.read (buffer, (int) sizeof (buffer), false);
        if (n <= 0)
            return {};
        request.write (buffer, (size_t) n);
    }

    // "GET /path HTTP/1.1"
    return request.toString().upToFirstOccurrenceOf ("\r\n", false, false).fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false);
}

void LoopbackServer::serve (juce::StreamingSocket& connection)
{
    const auto path = readRequestPath (connection);
    // An empty path (timeout, hang-up or a request line without spaces) is neither counted nor
    // answered.
    if (path.isEmpty())
        return;

    Response response;
    // A path with no route gets a 404 with an empty body.
    response.status = 404;
    {
        const juce::ScopedLock sl (lock);
        ++counts[path];
        ++total;
        // The response is copied under the lock, so the test can change routes while a request is
        // being served.
        if (const auto found = routes.find (path); found != routes.end())
            response = found->second;
    }

    // The release event resets only by hand, so once released, this and every later silent
    // connection returns at once.
    if (response.neverAnswer)
    {
        silentRequestArrived.signal();
        releaseEvent.wait (silentLimitMs);
        return;
    }

    juce::String head;
    // Any status but 200 gets the reason "Other": a redirect starts "HTTP/1.0 302 Other".
    head << "HTTP/1.0 " << response.status << (response.status == 200 ? " OK" : " Other") << "\r\n"
         << "Content-Type: application/json\r\n"
         << "Content-Length: " << (juce::int64) response.body.size() << "\r\n"
         << "Connection: close\r\n";
    if (response.location.isNotEmpty())
        head << "Location: " << response.location << "\r\n";
    head << "\r\n";

    juce::MemoryBlock bytes (head.toRawUTF8(), head.getNumBytesAsUTF8());
    bytes.append (response.body.data(), response.body.size());

    // The client may hang up early (a body it cuts short); a failed write just ends the answer.
    for (size_t sent = 0; sent < bytes.getSize() && !threadShouldExit();)
    {
        if (connection.waitUntilReady (false, ioTimeoutMs) != 1)
            return;
        // Writes at most 16384 bytes per call; a partial write just moves sent on and the loop
        // sends the rest.
        const auto chunk = (int) std::min<size_t> (bytes.getSize() - sent, 16384);
        const auto n = connection.write (static_cast<const char*> (bytes.getData()) + sent, chunk);
        if (n <= 0)
            return;
        sent += (size_t) n;
    }
}
