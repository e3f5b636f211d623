#pragma once
// The meeting point of the automation port's connection threads and the main thread: each
// connection sends one command with its reply channel and waits for the reply. Unlike a plain
// channel it wakes the main thread's loop for every request, and once closed it can wake
// nothing more, so no thread ever posts to an executor that is gone.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "tavelin/core/channel.h"

namespace tavelin::app {

// One command on its way to the main thread. Its reply goes back on a channel of its own;
// dropping the request unanswered drops that sender, so the waiting connection never hangs.
struct QaRequest {
    std::string command;
    core::Sender<std::string> reply;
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
