#include "ThreadAllocationCounter.h"

// Any C library header, before the checks below: it is what says whether this is glibc.
#include <cstddef>

// g++ names the sanitizers with macros; clang only answers __has_feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    #define VELMOR_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
    #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
        #define VELMOR_SANITIZER_ALLOCATOR 1
    #endif
#endif
#ifndef VELMOR_SANITIZER_ALLOCATOR
    #define VELMOR_SANITIZER_ALLOCATOR 0
#endif

namespace
{
// Plain thread-local values: reading them allocates nothing, even in a thread's first call.
thread_local bool counting = false;
thread_local long allocations = 0;
thread_local long frees = 0;
} // namespace

void ThreadAllocationCounter::startCountingThisThread() noexcept
{
    allocations = 0;
    frees = 0;
    counting = true;
}

ThreadAllocationCounter::Counts ThreadAllocationCounter::stopCountingThisThread() noexcept
{
    counting = false;
    return {allocations, frees};
}

#if VELMOR_SANITIZER_ALLOCATOR

// A sanitizer brings its own allocator and must see every allocation to do its work, so nothing
// is replaced here: its hooks, called on every malloc, free and operator new or delete, count.
// The sanitizer runtimes export the hook interface; g++ ships no header for it.

extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*mallocHook) (const volatile void*, std::size_t),
                                                         void (*freeHook) (const volatile void*));

namespace
{
void countAllocation (const volatile void*, std::size_t) noexcept
{
    if (counting)
        ++allocations;
}

void countFree (const volatile void* p) noexcept
{
    if (p != nullptr && counting)
        ++frees;
}

[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (countAllocation, countFree);
} // namespace

#elif defined(__GLIBC__)

    #include <cerrno>
    #include <cstdlib>
    #include <new>

// glibc's own allocator, which the replacements below forward to.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);
}

namespace
{
void* counted (void* p) noexcept
{
    if (counting)
        ++allocations;

    return p;
}

void release (void* p) noexcept
{
    if (p != nullptr && counting)
        ++frees;

    __libc_free (p);
}

void* allocate (std::size_t size)
{
    if (void* p = counted (__libc_malloc (size == 0 ? 1 : size)))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (void* p = counted (__libc_memalign ((std::size_t) alignment, size == 0 ? 1 : size)))
        return p;

    throw std::bad_alloc();
}

void* allocateOrNull (std::size_t size) noexcept { return counted (__libc_malloc (size == 0 ? 1 : size)); }

// glibc frees aligned blocks like any other.
void releaseAligned (void* p) noexcept { release (p); }
} // namespace

extern "C"
{
    void* malloc (std::size_t size) noexcept { return counted (__libc_malloc (size)); }
    void* calloc (std::size_t count, std::size_t size) noexcept { return counted (__libc_calloc (count, size)); }
    void free (void* p) noexcept { release (p); }

    // A reallocation is a free and an allocation in one; growing in place still touches the heap.
    void* realloc (void* p, std::size_t size) noexcept
    {
        if (p != nullptr && counting)
            ++frees;

        return counted (__libc_realloc (p, size));
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept { return counted (__libc_memalign (alignment, size)); }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
    {
        if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
            return EINVAL;

        *result = counted (__libc_memalign (alignment, size));
        return *result != nullptr ? 0 : ENOMEM;
    }
}

#else

// Without glibc the C allocation functions cannot be forwarded to the real ones, so only
// operator new and delete are replaced; they still see every allocation C++ code makes.
    #include <cstdlib>
    #include <new>

    #if defined(_WIN32)
        #include <malloc.h>
    #endif

namespace
{
void* allocate (std::size_t size)
{
    void* p = std::malloc (size == 0 ? 1 : size);
    if (p == nullptr)
        throw std::bad_alloc();

    if (counting)
        ++allocations;

    return p;
}

void release (void* p) noexcept
{
    if (p != nullptr && counting)
        ++frees;

    std::free (p);
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    const auto align = (std::size_t) alignment;
    const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
    #if defined(_WIN32)
    void* p = _aligned_malloc (rounded, align);
    #else
    void* p = std::aligned_alloc (align, rounded);
    #endif
    if (p == nullptr)
        throw std::bad_alloc();

    if (counting)
        ++allocations;

    return p;
}

void releaseAligned (void* p) noexcept
{
    if (p != nullptr && counting)
        ++frees;

    #if defined(_WIN32)
    _aligned_free (p); // memory from _aligned_malloc must not reach free()
    #else
    std::free (p);
    #endif
}

void* allocateOrNull (std::size_t size) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
} // namespace

#endif

#if !VELMOR_SANITIZER_ALLOCATOR

// Every form of operator new and delete, on the allocator chosen above.
void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }

void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { releaseAligned (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { releaseAligned (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { releaseAligned (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { releaseAligned (p); }

#endif
