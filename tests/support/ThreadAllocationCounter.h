#pragma once

// Counts the heap allocations and frees made by one thread while it counts. A test program that
// links this counter replaces the global operator new and delete and, with glibc, the C
// allocation functions too, so a plug-in module loaded into it allocates through them as well:
// whatever the engine, the processor, the framework or its wrapper allocates on the counting
// thread is seen, and what other threads do meanwhile is not. Under a sanitizer, whose allocator
// must stay in charge, the sanitizer's allocation hooks count instead.
namespace ThreadAllocationCounter
{
struct Counts
{
    long allocations = 0;
    long frees = 0;
};

void startCountingThisThread() noexcept;
Counts stopCountingThisThread() noexcept; // what this thread did since it started counting
} // namespace ThreadAllocationCounter
