#pragma once
// The foreground executor (Qt's event loop), timers, and the background thread pool. Work that
// finishes on a thread comes back as a call on the main thread.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QPointer>

class QObject;
class QTimer;

namespace tavelin::ui {

namespace detail {
struct TaskState {
    std::atomic<bool> cancelled{false};
    // Guarded: the timer dies with the executor's context, and a task that owns its own
    // handle drops it from inside the timer's destructor.
    QPointer<QTimer> timer;
};
}  // namespace detail

// Owns a pending task: dropping it cancels the task (a result not yet delivered is dropped);
// detach() lets the task run to its end without an owner.
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<detail::TaskState> s) : s_(std::move(s)) {}
    TaskHandle(TaskHandle&&) noexcept = default;
    TaskHandle& operator=(TaskHandle&& o) noexcept {
        if (this != &o) {
            cancel();
            s_ = std::move(o.s_);
        }
        return *this;
    }
    TaskHandle(const TaskHandle&) = delete;
    TaskHandle& operator=(const TaskHandle&) = delete;
    ~TaskHandle() { cancel(); }

    void cancel();
    void detach() { s_.reset(); }
    bool active() const { return s_ && !s_->cancelled; }

private:
    std::shared_ptr<detail::TaskState> s_;
};

// A fixed pool of named worker threads for blocking or heavy work off the main thread.
class ThreadPool {
public:
    explicit ThreadPool(unsigned threads, const char* name = "ui-background");
    ~ThreadPool();
    void submit(std::function<void()> job);
    // Drops the jobs not yet started and waits for the running ones; later submits are dropped.
    void stop();

private:
    void run();
    std::mutex mu_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
    std::string name_;
};

class Executor {
public:
    Executor();
    ~Executor();

    // Runs fn on the main thread from the event loop; callable from any thread.
    void post(std::function<void()> fn);
    // fn once after the delay, on the main thread (precise timer).
    TaskHandle after(std::chrono::duration<double, std::milli> delay, std::function<void()> fn);
    // fn every period until the handle is dropped.
    TaskHandle every(std::chrono::duration<double, std::milli> period, std::function<void()> fn);
    // job on the pool, then done(result) on the main thread unless the handle was dropped.
    template <class R>
    TaskHandle background(std::function<R()> job, std::function<void(R)> done) {
        auto s = std::make_shared<detail::TaskState>();
        pool_.submit([this, s, job = std::move(job), done = std::move(done)]() mutable {
            if (s->cancelled) return;
            auto r = std::make_shared<R>(job());
            if (s->cancelled) return;
            post([s, r, done = std::move(done)] {
                if (!s->cancelled) done(std::move(*r));
            });
        });
        return TaskHandle(s);
    }
    void background_detached(std::function<void()> job) { pool_.submit(std::move(job)); }
    QObject* context() const { return context_; }

private:
    QObject* context_;
    ThreadPool pool_;
};

}  // namespace tavelin::ui
