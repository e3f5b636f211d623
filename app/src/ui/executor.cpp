#include "ui/executor.h"

#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <exception>

#include "tavelin/core/thread.h"

namespace tavelin::ui {

void TaskHandle::cancel() {
    if (!s_) return;
    s_->cancelled = true;
    if (s_->timer) {
        s_->timer->stop();
        s_->timer->deleteLater();
        s_->timer = nullptr;
    }
    s_.reset();
}

ThreadPool::ThreadPool(unsigned threads, const char* name) : name_(name) {
    for (unsigned i = 0; i < threads; ++i) {
        auto started = core::start_thread(name, [this] { run(); });
        if (!started) {
            std::fprintf(stderr, "%s\n", started.error().message.c_str());
            continue;
        }
        threads_.push_back(std::move(*started));
    }
}

ThreadPool::~ThreadPool() {
    stop();
}

void ThreadPool::stop() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mu_);
        stopping_ = true;
        dropped.swap(jobs_);
    }
    cv_.notify_all();
    // Outside the lock: a job's captures may be anything, also what a running job waits on.
    dropped.clear();
    for (auto& t : threads_)
        if (t.joinable()) t.join();
}

void ThreadPool::submit(std::function<void()> job) {
    {
        std::lock_guard lock(mu_);
        if (stopping_) return;
        jobs_.push_back(std::move(job));
    }
    cv_.notify_one();
}

void ThreadPool::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mu_);
            cv_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // A job that throws is reported; the pool's thread goes on with the next one.
        try {
            job();
        } catch (const std::exception& e) {
            core::report_thread_failure(name_, e.what());
        } catch (...) {
            core::report_thread_failure(name_, "an unknown exception");
        }
    }
}

Executor::Executor()
    : context_(new QObject()), pool_(std::clamp(std::thread::hardware_concurrency(), 2u, 4u)) {}

Executor::~Executor() {
    // A job still running posts its result to the context: it must end while that exists.
    pool_.stop();
    delete context_;
}

void Executor::post(std::function<void()> fn) {
    QMetaObject::invokeMethod(context_, std::move(fn), Qt::QueuedConnection);
}

namespace {

TaskHandle start_timer(QObject* context, double ms, bool repeat, std::function<void()> fn) {
    auto s = std::make_shared<detail::TaskState>();
    auto* t = new QTimer(context);
    t->setTimerType(Qt::PreciseTimer);
    t->setSingleShot(!repeat);
    t->setInterval(std::chrono::milliseconds(static_cast<long long>(ms + 0.5)));
    s->timer = t;
    // The timer keeps the state alive so a detached task still runs; dropping the handle sets
    // the cancelled flag and deletes the timer.
    QObject::connect(t, &QTimer::timeout, t, [st = s, repeat, fn = std::move(fn)] {
        if (st->cancelled) return;
        if (!repeat) {
            st->timer->deleteLater();
            st->timer = nullptr;
        }
        fn();
    });
    t->start();
    return TaskHandle(s);
}

}  // namespace

TaskHandle Executor::after(std::chrono::duration<double, std::milli> delay,
                           std::function<void()> fn) {
    return start_timer(context_, delay.count(), false, std::move(fn));
}

TaskHandle Executor::every(std::chrono::duration<double, std::milli> period,
                           std::function<void()> fn) {
    return start_timer(context_, period.count(), true, std::move(fn));
}

}  // namespace tavelin::ui
