#pragma once

#include <functional>

/** Runs the message loop until `done` holds or `timeoutMs` passed; returns `done()`. Each round
    waits for the next event, so a window's own timer or the system's events keep it going. */
bool dispatchUntil (const std::function<bool()>& done, int timeoutMs = 5000);
