#pragma once
// A fixed ring of samples between one real-time producer and one consumer: neither ever waits
// or allocates. A block that does not fit whole is dropped and counted.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavelin::media {

class SampleRing {
public:
    // Room for at least `capacity` samples (rounded up to a power of two).
    explicit SampleRing(std::size_t capacity) {
        std::size_t n = 1;
        while (n < capacity) n <<= 1;
        buffer_.assign(n, 0.0f);
        mask_ = n - 1;
    }

    // Producer: writes the `count` samples `sample(i)` gives, or none of them when they don't
    // all fit (the drop is counted).
    template <class F>
    bool push(std::size_t count, F&& sample) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        const std::size_t head = head_.load(std::memory_order_acquire);
        if (buffer_.size() - (tail - head) < count) {
            dropped_.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        for (std::size_t i = 0; i < count; ++i) buffer_[(tail + i) & mask_] = sample(i);
        tail_.store(tail + count, std::memory_order_release);
        return true;
    }

    // Consumer: moves up to `room` samples into `out`; returns how many.
    std::size_t pop(float* out, std::size_t room) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        const std::size_t tail = tail_.load(std::memory_order_acquire);
        const std::size_t n = std::min(room, tail - head);
        for (std::size_t i = 0; i < n; ++i) out[i] = buffer_[(head + i) & mask_];
        head_.store(head + n, std::memory_order_release);
        return n;
    }

    std::uint64_t dropped_blocks() const { return dropped_.load(std::memory_order_relaxed); }
    std::size_t capacity() const { return buffer_.size(); }

private:
    std::vector<float> buffer_;
    std::size_t mask_ = 0;
    alignas(64) std::atomic<std::size_t> head_{0};
    alignas(64) std::atomic<std::size_t> tail_{0};
    alignas(64) std::atomic<std::uint64_t> dropped_{0};
};

}  // namespace tavelin::media
