#pragma once
// Counts the allocations made while `CountingAllocations` is on, in every thread.
// Replaces the global operator new: include it in exactly one file of a test program.
#include <atomic>
#include <cstdlib>
#include <new>

// The replaced operators pair malloc with free; the compiler cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

inline std::atomic<bool> CountingAllocations{false};
inline std::atomic<long> CountedAllocations{0};

void* operator new(std::size_t size)
{
    if (CountingAllocations.load(std::memory_order_relaxed))
        CountedAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
