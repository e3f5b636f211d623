#include "qa/qa_channel.h"

namespace tavelin::app {

void QaReplySlot::put(std::string reply) {
    {
        std::lock_guard lock(mu_);
        if (closed_ || reply_) return;
        reply_ = std::move(reply);
    }
    cv_.notify_all();
}

void QaReplySlot::close() {
    {
        std::lock_guard lock(mu_);
        closed_ = true;
    }
    cv_.notify_all();
}

std::optional<std::string> QaReplySlot::wait() {
    std::unique_lock lock(mu_);
    cv_.wait(lock, [this] { return reply_.has_value() || closed_; });
    return std::move(reply_);
}

QaReplySender& QaReplySender::operator=(QaReplySender&& o) noexcept {
    if (this != &o) {
        if (slot_) slot_->close();
        slot_ = std::move(o.slot_);
    }
    return *this;
}

QaReplySender::~QaReplySender() {
    if (slot_) slot_->close();
}

void QaReplySender::send(std::string reply) {
    if (!slot_) return;
    slot_->put(std::move(reply));
    slot_->close();
    slot_.reset();
}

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
