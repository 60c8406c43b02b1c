#pragma once

namespace juce
{
// The framework's own step of its message loop (declared in its Linux messaging code only):
// the benchmarks that run a window turn the loop by hand.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce
