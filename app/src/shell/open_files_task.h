#pragma once
// The task that hands the files sent into the file channel to the view, one by one and in the
// order sent. A path sent before the view existed waits in the channel.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "library/state.h"  // complete, or the import wait below quietly never waits
#include "tavelin/core/channel.h"
#include "tavelin/core/thread.h"
#include "ui/ui.h"

namespace tavelin::app {

namespace detail {
// Between the reading thread and the window's: a path is read only once the last one was
// opened, so a path the view never took stays in the channel.
struct OpenFilesTurn {
    std::mutex mu;
    std::condition_variable cv;
    bool opened = false;
    bool stop = false;
};
}  // namespace detail

// The "open-files" thread, which sleeps on the channel until a path comes or no sender is
// left. Dropping it stops the task; it then waits for the thread, so the channel must be closed
// by then unless the task already ended (the program drops its senders when it quits).
class OpenFilesTask {
public:
    OpenFilesTask() = default;
    OpenFilesTask(std::thread thread, std::shared_ptr<detail::OpenFilesTurn> turn)
        : thread_(std::move(thread)), turn_(std::move(turn)) {}
    OpenFilesTask(OpenFilesTask&&) noexcept = default;
    OpenFilesTask& operator=(OpenFilesTask&& o) noexcept {
        if (this != &o) {
            stop();
            thread_ = std::move(o.thread_);
            turn_ = std::move(o.turn_);
        }
        return *this;
    }
    ~OpenFilesTask() { stop(); }

    void stop() {
        if (turn_) {
            {
                std::lock_guard lock(turn_->mu);
                turn_->stop = true;
            }
            turn_->cv.notify_all();
        }
        if (thread_.joinable()) thread_.join();
    }

private:
    std::thread thread_;
    std::shared_ptr<detail::OpenFilesTurn> turn_;
};

// Calls view.open_path(path) for each path on the window's thread; ends when no sender is left,
// the view is gone or the task is dropped.
template <class View>
[[nodiscard]] OpenFilesTask start_open_files_task(
    ui::App& app, const ui::Entity<View>& view,
    std::shared_ptr<core::Receiver<std::filesystem::path>> receiver) {
    using namespace std::chrono_literals;
    auto turn = std::make_shared<detail::OpenFilesTurn>();
    ui::Weak<View> weak = view.weak();
    ui::App* a = &app;
    auto finish = [turn](bool opened) {
        {
            std::lock_guard lock(turn->mu);
            (opened ? turn->opened : turn->stop) = true;
        }
        turn->cv.notify_all();
    };
    // On the window's thread: a media file's import ends in the project it started before the
    // next path opens, so while one runs the path is offered again a little later.
    auto open = std::make_shared<std::function<void(std::filesystem::path)>>();
    *open = [a, weak, turn, finish, open = std::weak_ptr(open)](std::filesystem::path path) {
        {
            std::lock_guard lock(turn->mu);
            if (turn->stop) return;
        }
        if constexpr (requires(const View& v) { v.library->pending_imports; }) {
            auto e = weak.upgrade();
            if (e && e->read().library->pending_imports > 0) {
                if (auto again = open.lock())
                    a->after(20ms, [again, path] { (*again)(path); }).detach();
                return;
            }
        }
        const bool alive = weak.update(*a, [&](View& v, ui::Ctx<View>& cx) {
            v.open_path(path);
            cx.notify();
        });
        finish(alive);
    };
    auto started = core::start_thread("open-files", [a, turn, receiver, open] {
        while (auto path = receiver->recv()) {
            std::unique_lock lock(turn->mu);
            if (turn->stop) return;
            turn->opened = false;
            a->post([open, path = std::move(*path)] { (*open)(path); });
            turn->cv.wait(lock, [&] { return turn->opened || turn->stop; });
            if (turn->stop) return;
        }
    });
    if (!started) {
        std::fprintf(stderr, "%s\n", started.error().message.c_str());
        return {};
    }
    return OpenFilesTask(std::move(*started), std::move(turn));
}

}  // namespace tavelin::app
