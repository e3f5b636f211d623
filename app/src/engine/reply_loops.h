#pragma once
// Hands each reply of a worker channel to the main thread, one at a time and in order. A loop
// ends when its channel closes; once its owner is gone it posts nothing more, so no reply can
// reach an executor that no longer exists.
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "tavelin/core/channel.h"
#include "tavelin/core/thread.h"
#include "ui/executor.h"

namespace tavelin::app {

class ReplyLoops {
public:
    explicit ReplyLoops(ui::Executor& executor) : guard_(std::make_shared<Guard>()) {
        guard_->executor = &executor;
    }
    ~ReplyLoops() {
        std::lock_guard lock(guard_->mu);
        guard_->executor = nullptr;
    }
    ReplyLoops(const ReplyLoops&) = delete;
    ReplyLoops& operator=(const ReplyLoops&) = delete;

    // False when the thread could not start.
    template <class T>
    bool start(std::string name, core::Receiver<T> replies, std::function<void(T)> on_main) {
        auto started = core::start_thread(
            std::move(name),
            [guard = guard_, rx = std::move(replies),
             fn = std::make_shared<std::function<void(T)>>(std::move(on_main))]() mutable {
                while (auto reply = rx.recv()) {
                    std::lock_guard lock(guard->mu);
                    if (!guard->executor) return;
                    guard->executor->post(
                        [fn, r = std::make_shared<T>(std::move(*reply))] { (*fn)(std::move(*r)); });
                }
            });
        if (!started) return false;
        started->detach();
        return true;
    }

private:
    struct Guard {
        std::mutex mu;
        ui::Executor* executor = nullptr;
    };
    std::shared_ptr<Guard> guard_;
};

}  // namespace tavelin::app
