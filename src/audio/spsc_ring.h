#pragma once
// A fixed-capacity queue for one producer thread and one consumer thread, without
// locks: the audio callback takes buffers from one and reports them in another.
#include <atomic>
#include <cstddef>
#include <memory>

template <class T>
class SpscRing {
public:
    // Capacity for at least `items`; storage is kept when it is large enough already.
    // Only while neither thread uses the ring.
    void Reserve(size_t items)
    {
        size_t cap = 2;
        while (cap < items + 1)
            cap *= 2;
        if (cap > capacity_) {
            slots_ = std::make_unique<T[]>(cap);
            capacity_ = cap;
        }
        Clear();
    }
    void Clear()
    {
        head_.store(0, std::memory_order_relaxed);
        tail_.store(0, std::memory_order_relaxed);
    }

    // Producer.
    bool Push(const T& item)
    {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) >= capacity_)
            return false;
        slots_[tail & (capacity_ - 1)] = item;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer: the oldest item, or null; Pop removes it.
    T* Front()
    {
        const size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire))
            return nullptr;
        return &slots_[head & (capacity_ - 1)];
    }
    void Pop() { head_.store(head_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

private:
    std::unique_ptr<T[]> slots_;
    size_t capacity_ = 0;
    std::atomic<size_t> head_{0};
    std::atomic<size_t> tail_{0};
};
