#pragma once

// Counts the heap allocations and frees made by one thread while it counts. This test binary
// replaces the global operator new and delete and the C allocation functions, so a plug-in
// module loaded into it allocates through them as well: whatever the module or the framework's
// wrapper allocates on the thread that processes is seen. Under a sanitizer, whose allocator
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
