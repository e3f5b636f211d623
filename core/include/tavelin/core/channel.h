#pragma once
// A multi-producer, multi-consumer channel: senders and receivers may be copied and used from
// any thread. Each value reaches exactly one receiver, in the order sent; receivers learn when
// every sender is gone, senders when every receiver is. With a capacity, a send waits for room.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace tavelin::core {

namespace detail {
template <class T>
struct ChannelState {
    std::mutex mu;
    std::condition_variable cv;
    std::condition_variable room;
    std::deque<T> queue;
    std::size_t senders = 0;
    std::size_t receivers = 1;
    std::size_t capacity = 0;  // 0: unbounded
};
}  // namespace detail

template <class T>
class Sender {
public:
    Sender() = default;
    explicit Sender(std::shared_ptr<detail::ChannelState<T>> s) : s_(std::move(s)) { attach(); }
    Sender(const Sender& o) : s_(o.s_) { attach(); }
    Sender(Sender&& o) noexcept : s_(std::move(o.s_)) {}
    Sender& operator=(Sender o) noexcept {
        std::swap(s_, o.s_);
        return *this;
    }
    ~Sender() { reset(); }

    // False when every receiver is gone (the value is dropped). Waits while the channel is full.
    bool send(T value) const {
        if (!s_) return false;
        {
            std::unique_lock lock(s_->mu);
            s_->room.wait(lock, [&] {
                return s_->receivers == 0 || s_->capacity == 0 || s_->queue.size() < s_->capacity;
            });
            if (s_->receivers == 0) return false;
            s_->queue.push_back(std::move(value));
        }
        s_->cv.notify_one();
        return true;
    }
    void reset() {
        if (!s_) return;
        {
            std::lock_guard lock(s_->mu);
            --s_->senders;
        }
        s_->cv.notify_all();
        s_.reset();
    }

private:
    void attach() {
        if (!s_) return;
        std::lock_guard lock(s_->mu);
        ++s_->senders;
    }
    std::shared_ptr<detail::ChannelState<T>> s_;
};

template <class T>
class Receiver {
public:
    Receiver() = default;
    explicit Receiver(std::shared_ptr<detail::ChannelState<T>> s) : s_(std::move(s)) {}
    Receiver(const Receiver& o) : s_(o.s_) {
        if (!s_) return;
        std::lock_guard lock(s_->mu);
        ++s_->receivers;
    }
    Receiver(Receiver&& o) noexcept : s_(std::move(o.s_)) {}
    Receiver& operator=(Receiver o) noexcept {
        std::swap(s_, o.s_);
        return *this;
    }
    ~Receiver() { reset(); }

    // Drops this end; when it was the last receiver, waiting and later sends fail.
    void reset() {
        if (!s_) return;
        {
            std::lock_guard lock(s_->mu);
            --s_->receivers;
        }
        s_->room.notify_all();
        s_.reset();
    }

    // The next value; none once the queue is empty and no sender is left.
    std::optional<T> recv() { return take(std::nullopt); }
    // Like recv, but also none when nothing came within the time.
    std::optional<T> recv_for(std::chrono::milliseconds timeout) { return take(timeout); }
    // Whatever is queued now, without waiting.
    std::optional<T> try_recv() { return take(std::chrono::milliseconds(0)); }
    bool disconnected() const {
        std::lock_guard lock(s_->mu);
        return s_->queue.empty() && s_->senders == 0;
    }

private:
    std::optional<T> take(std::optional<std::chrono::milliseconds> timeout) {
        std::unique_lock lock(s_->mu);
        auto ready = [&] { return !s_->queue.empty() || s_->senders == 0; };
        if (timeout) {
            if (!s_->cv.wait_for(lock, *timeout, ready)) return std::nullopt;
        } else {
            s_->cv.wait(lock, ready);
        }
        if (s_->queue.empty()) return std::nullopt;
        std::optional<T> v(std::in_place, std::move(s_->queue.front()));
        s_->queue.pop_front();
        if (s_->capacity) s_->room.notify_one();
        return v;
    }
    std::shared_ptr<detail::ChannelState<T>> s_;
};

// capacity 0 makes an unbounded channel.
template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel(std::size_t capacity = 0) {
    auto s = std::make_shared<detail::ChannelState<T>>();
    s->capacity = capacity;
    return {Sender<T>(s), Receiver<T>(s)};
}

}  // namespace tavelin::core
