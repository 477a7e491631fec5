/*
 * Replaces the C allocation functions and the global operator new and delete for the whole binary,
 * counts the calls of the armed thread and passes each on to glibc. The replacements call the
 * __libc_ entry points and never malloc or free, so one operator new counts once and none of them
 * calls itself. The totals are shared by the process and arm() zeroes them, so one thread at a
 * time should be armed, with disarm() called on that same thread.
 */
#include "alloc/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// glibc's own allocator entry points, which the replacements below forward to.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* pointer, size_t size);
extern "C" void __libc_free(void* pointer);
extern "C" void* __libc_memalign(size_t alignment, size_t size);

namespace
{
// The thread-local flag is read only after `anyArmed` is set, so the replacements never touch
// thread-local storage during program start-up.
std::atomic<bool> anyArmed{false};
thread_local bool armedHere = false;
std::atomic<long> allocations{0};
std::atomic<long> releases{0};

void countAllocation() noexcept
{
    if (anyArmed.load(std::memory_order_relaxed) && armedHere)
        allocations.fetch_add(1);
}

void countRelease(void* pointer) noexcept
{
    // Null is left out because freeing or deleting null releases nothing.
    if (pointer != nullptr && anyArmed.load(std::memory_order_relaxed) && armedHere)
        releases.fetch_add(1);
}

void release(void* pointer) noexcept
{
    countRelease(pointer);
    __libc_free(pointer);
}

void* allocateOrThrow(size_t size)
{
    countAllocation();
    // operator new must return a non-null pointer even for size 0, while malloc(0) may give null,
    // which would be taken for a failure here.
    if (void* pointer = __libc_malloc(size == 0 ? 1 : size))
        return pointer;
    throw std::bad_alloc();
}

void* allocateAlignedOrThrow(size_t size, std::align_val_t alignment)
{
    countAllocation();
    if (void* pointer = __libc_memalign(static_cast<size_t>(alignment), size == 0 ? 1 : size))
        return pointer;
    throw std::bad_alloc();
}
} // namespace

namespace AllocationCounter
{
void arm() noexcept
{
    // The totals are zeroed before the flags go up, so a count left from an earlier run cannot
    // leak into this one.
    allocations = 0;
    releases = 0;
    armedHere = true;
    anyArmed = true;
}

Counts disarm() noexcept
{
    armedHere = false;
    anyArmed = false;
    return {allocations.load(), releases.load()};
}
} // namespace AllocationCounter

extern "C"
{
    void* malloc(size_t size)
    {
        countAllocation();
        return __libc_malloc(size);
    }

    void* calloc(size_t count, size_t size)
    {
        countAllocation();
        return __libc_calloc(count, size);
    }

    void* realloc(void* pointer, size_t size)
    {
        // A realloc counts as one allocation and no release, even when glibc moves the block and
        // gives up the old one.
        countAllocation();
        return __libc_realloc(pointer, size);
    }

    void free(void* pointer)
    {
        release(pointer);
    }
}

void* operator new(size_t size)
{
    return allocateOrThrow(size);
}

void* operator new[](size_t size)
{
    return allocateOrThrow(size);
}

void* operator new(size_t size, std::align_val_t alignment)
{
    return allocateAlignedOrThrow(size, alignment);
}

void* operator new[](size_t size, std::align_val_t alignment)
{
    return allocateAlignedOrThrow(size, alignment);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    // The attempt is counted before its outcome is known, as in the throwing forms; failure here
    // returns null.
    countAllocation();
    return __libc_malloc(size == 0 ? 1 : size);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    countAllocation();
    return __libc_malloc(size == 0 ? 1 : size);
}

void operator delete(void* pointer) noexcept
{
    release(pointer);
}

void operator delete[](void* pointer) noexcept
{
    release(pointer);
}

void operator delete(void* pointer, size_t) noexcept
{
    release(pointer);
}

void operator delete[](void* pointer, size_t) noexcept
{
    release(pointer);
}

void operator delete(void* pointer, std::align_val_t) noexcept
{
    // glibc frees blocks from memalign with the same call as blocks from malloc, so the alignment,
    // like the size in the sized forms, is not needed.
    release(pointer);
}

void operator delete[](void* pointer, std::align_val_t) noexcept
{
    release(pointer);
}

void operator delete(void* pointer, size_t, std::align_val_t) noexcept
{
    release(pointer);
}

void operator delete[](void* pointer, size_t, std::align_val_t) noexcept
{
    release(pointer);
}
