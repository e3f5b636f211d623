#pragma once
// The meeting point of the automation port's connection threads and the main thread: each
// connection sends one command with a one-reply slot and waits for the reply.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace tavelin::app {

class QaReplySlot {
public:
    void put(std::string reply);
    // Closed without a reply once its sender is dropped unanswered.
    void close();
    // Blocks until the reply or the close; none for a close.
    std::optional<std::string> wait();

private:
    std::mutex mu_;
    std::condition_variable cv_;
    std::optional<std::string> reply_;
    bool closed_ = false;
};

// The sending end of one reply; dropping it unanswered closes the slot, so the waiting
// connection never hangs on a request that the main thread discarded.
class QaReplySender {
public:
    explicit QaReplySender(std::shared_ptr<QaReplySlot> slot) : slot_(std::move(slot)) {}
    QaReplySender(QaReplySender&&) noexcept = default;
    QaReplySender& operator=(QaReplySender&& o) noexcept;
    ~QaReplySender();
    void send(std::string reply);

private:
    std::shared_ptr<QaReplySlot> slot_;
};

struct QaRequest {
    std::string command;
    QaReplySender reply;
};

class QaCommandChannel {
public:
    // False once the receiver has closed the channel.
    bool send(QaRequest request);
    std::optional<QaRequest> try_receive();
    // Called under the channel's lock after every send (once per request), so closing the
    // channel also guarantees no later call.
    void set_waker(std::function<void()> wake);
    // The receiver is gone: queued requests are dropped (their slots close) and sends fail.
    void close();
    bool closed() const;

private:
    mutable std::mutex mu_;
    std::deque<QaRequest> queue_;
    std::function<void()> wake_;
    bool closed_ = false;
};

}  // namespace tavelin::app
