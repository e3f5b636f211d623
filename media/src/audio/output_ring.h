#pragma once
// A single-producer single-consumer ring of interleaved values between the mixer thread and
// the device callback. Indices only grow; emptying is a "drop everything before" mark that
// the consumer applies itself, so neither side ever waits for the other.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavelin::media::audio {

class OutputRing {
public:
    explicit OutputRing(std::size_t min_capacity) {
        std::size_t cap = 1;
        while (cap < min_capacity) cap *= 2;
        values_.assign(cap, 0.0f);
        mask_ = cap - 1;
    }

    std::size_t capacity() const { return values_.size(); }

    // Producer: values not yet dropped or taken.
    std::size_t queued() const {
        const std::uint64_t w = write_.load(std::memory_order_relaxed);
        const std::uint64_t r = std::max(read_.load(std::memory_order_acquire),
                                         drop_before_.load(std::memory_order_acquire));
        return w > r ? static_cast<std::size_t>(w - r) : 0;
    }

    // Producer: room that the consumer is certain not to be reading.
    std::size_t space() const {
        const std::uint64_t used =
            write_.load(std::memory_order_relaxed) - read_.load(std::memory_order_acquire);
        return values_.size() - static_cast<std::size_t>(used);
    }

    // Producer: the caller checked space().
    void push(const float* v, std::size_t n) {
        const std::uint64_t w = write_.load(std::memory_order_relaxed);
        for (std::size_t i = 0; i < n; ++i) values_[(w + i) & mask_] = v[i];
        write_.store(w + n, std::memory_order_release);
    }

    // Any thread: everything written so far is dropped. Returns the mark.
    std::uint64_t drop_all() {
        const std::uint64_t w = write_.load(std::memory_order_acquire);
        std::uint64_t d = drop_before_.load(std::memory_order_relaxed);
        while (d < w && !drop_before_.compare_exchange_weak(d, w)) {
        }
        return std::max(d, w);
    }

    // Producer, only when no consumer exists: applies the drop mark itself.
    void discard_dropped() {
        const std::uint64_t d = drop_before_.load(std::memory_order_acquire);
        if (read_.load(std::memory_order_relaxed) < d) read_.store(d, std::memory_order_release);
    }

    // Consumer: takes up to `frames` stereo frames into `out` (2 values each); returns how
    // many it took.
    std::size_t take(float* out, std::size_t frames) {
        std::uint64_t r = read_.load(std::memory_order_relaxed);
        const std::uint64_t d = drop_before_.load(std::memory_order_acquire);
        if (d > r) r = d;
        const std::uint64_t w = write_.load(std::memory_order_acquire);
        const std::size_t available = w > r ? static_cast<std::size_t>((w - r) / 2) : 0;
        const std::size_t n = std::min(available, frames);
        for (std::size_t i = 0; i < 2 * n; ++i) out[i] = values_[(r + i) & mask_];
        read_.store(r + 2 * n, std::memory_order_release);
        return n;
    }

    // How many values the consumer has passed, dropped ones included.
    std::uint64_t read_index() const { return read_.load(std::memory_order_acquire); }

private:
    std::vector<float> values_;
    std::size_t mask_ = 0;
    std::atomic<std::uint64_t> write_{0};
    std::atomic<std::uint64_t> read_{0};
    std::atomic<std::uint64_t> drop_before_{0};
};

}  // namespace tavelin::media::audio
