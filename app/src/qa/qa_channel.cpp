/*
 * A locked queue that carries requests to one receiver and wakes it, until close turns further
 * sends away.
 */
#include "qa/qa_channel.h"

namespace tavelin::app {

bool QaCommandChannel::send(QaRequest request) {
    std::lock_guard lock(mu_);
    if (closed_) return false;
    queue_.push_back(std::move(request));
    if (wake_) wake_();
    return true;
}

std::optional<QaRequest> QaCommandChannel::try_receive() {
    std::lock_guard lock(mu_);
    if (queue_.empty()) return std::nullopt;
    QaRequest r = std::move(queue_.front());
    queue_.pop_front();
    return r;
}

void QaCommandChannel::set_waker(std::function<void()> wake) {
    std::lock_guard lock(mu_);
    wake_ = std::move(wake);
}

void QaCommandChannel::close() {
    // Swapped out under the lock but destroyed after it is released, so reply senders close
    // without holding the channel.
    std::deque<QaRequest> dropped;
    {
        std::lock_guard lock(mu_);
        closed_ = true;
        wake_ = nullptr;
        dropped.swap(queue_);
    }
}

bool QaCommandChannel::closed() const {
    std::lock_guard lock(mu_);
    return closed_;
}

}  // namespace tavelin::app
