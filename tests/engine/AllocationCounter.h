#pragma once

#include <atomic>

// Counts global operator new calls while a scope is open. This test binary replaces the
// global allocation functions, so every heap allocation, from any library, is seen.
namespace AllocationCounter
{
void startCounting() noexcept;
long stopCounting() noexcept; // the number of allocations since startCounting()

} // namespace AllocationCounter
