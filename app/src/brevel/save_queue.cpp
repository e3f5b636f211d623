/*
 * Carries out saves and other store work one at a time on a worker thread. submit and submit_job
 * put requests into waiting_, run takes them from the front, and a save's outcome goes from
 * guarded_save through report to the callbacks. save_now claims the same running_ flag to write on
 * its caller's thread. mu_ guards waiting_, running_ and stopping_ but is released while a save or
 * job runs. cv_ has several kinds of waiter, so it is woken with notify_all.
 */
#include "brevel/save_queue.h"

#include <algorithm>
#include <cstdio>

#include "brevel/project_file.h"
#include "brevel/project_store.h"
#include "brevel/save_hold.h"
#include "tavelin/core/thread.h"

namespace tavelin::app {

std::function<void(const core::Project&)> project_save_hold;

namespace {

// A save that throws is a failed save: the queue must go on, and the edits stay unsaved.
core::Result<void> guarded_save(const SaveQueue::SaveFn& save, const core::Project& project) {
    try {
        return save(project);
    } catch (const std::exception& e) {
        core::report_thread_failure("project-save", e.what());
    } catch (...) {
        core::report_thread_failure("project-save", "an unknown exception");
    }
    return core::fail("The project couldn't be saved.");
}

// A job that throws ends alone; the saves after it still run.
void guarded_job(const std::function<void()>& job) {
    try {
        if (job) job();
    } catch (const std::exception& e) {
        core::report_thread_failure("project-save", e.what());
    } catch (...) {
        core::report_thread_failure("project-save", "an unknown exception");
    }
}

}  // namespace

core::Result<void> save_project_job(const std::filesystem::path& projects_dir,
                                    const core::Project& project) {
    if (project_save_hold) project_save_hold(project);
    auto folder = ProjectStore{projects_dir}.save(project);
    auto file = write_project_file(project);
    if (!folder) return folder;
    return file;
}

SaveQueue::SaveQueue(SaveFn save) : save_(std::move(save)) {
    auto started = core::start_thread("project-save", [this] { run(); });
    if (started) {
        thread_ = std::move(*started);
    } else {
        // The saves then run on the thread that asks for them.
        std::fprintf(stderr, "%s\n", started.error().message.c_str());
    }
}

// stopping_ drops nothing: run returns only once waiting_ is empty, so the join lasts until the
// queued work is done. The flag is set under mu_ so the worker can't miss the wake-up between
// testing its condition and going to sleep.
SaveQueue::~SaveQueue() {
    {
        std::lock_guard lock(mu_);
        stopping_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
}

// Called without mu_ held, so a callback may submit again. One that called wait_idle or save_now
// would wait forever, since running_ stays true until the callbacks return.
void SaveQueue::report(Request& r, const core::Result<void>& result) {
    for (auto& [revision, done] : r.done)
        if (done) done(revision, result);
}

void SaveQueue::submit(std::uint64_t revision, core::Project project, Done done) {
    if (!thread_.joinable()) {
        auto result = save_now(project);
        if (done) done(revision, std::move(result));
        return;
    }
    {
        std::lock_guard lock(mu_);
        // Jobs have no project and so never match. With revision 7 waiting and 9 submitted, 9's
        // copy takes over 7's place in the queue and both callbacks get its outcome, with 7 and 9
        // as their revisions. An older revision that arrives late leaves the copy alone, but its
        // callback still joins.
        auto same = std::find_if(waiting_.begin(), waiting_.end(), [&](const Request& r) {
            return r.project && r.project->id == project.id;
        });
        if (same == waiting_.end()) {
            Request r;
            r.revision = revision;
            r.project = std::move(project);
            r.done.emplace_back(revision, std::move(done));
            waiting_.push_back(std::move(r));
        } else {
            // The newer copy covers both: whoever waits for the older one hears of it.
            if (same->revision <= revision) {
                same->revision = revision;
                same->project = std::move(project);
            }
            same->done.emplace_back(revision, std::move(done));
        }
    }
    cv_.notify_all();
}

void SaveQueue::submit_job(std::function<void()> job) {
    if (!thread_.joinable()) {
        guarded_job(job);
        return;
    }
    {
        std::lock_guard lock(mu_);
        Request r;
        r.job = std::move(job);
        waiting_.push_back(std::move(r));
    }
    cv_.notify_all();
}

core::Result<void> SaveQueue::save_now(const core::Project& project) {
    std::unique_lock lock(mu_);
    std::vector<Request> covered, kept;
    // This project's requests leave the queue before the wait, so the worker can't write an older
    // copy while this call waits or after it.
    for (Request& r : waiting_)
        (r.project && r.project->id == project.id ? covered : kept).push_back(std::move(r));
    waiting_ = std::move(kept);
    cv_.wait(lock, [&] { return !running_; });
    // Held as running so the thread starts nothing while this save writes.
    running_ = true;
    lock.unlock();
    auto result = guarded_save(save_, project);
    // These callbacks run on the caller's thread, before save_now returns.
    for (Request& r : covered) report(r, result);
    lock.lock();
    running_ = false;
    cv_.notify_all();
    return result;
}

void SaveQueue::wait_idle() {
    std::unique_lock lock(mu_);
    // An empty queue isn't enough: the request being worked on has already left waiting_.
    cv_.wait(lock, [&] { return !running_ && waiting_.empty(); });
}

bool SaveQueue::idle() const {
    std::lock_guard lock(mu_);
    return !running_ && waiting_.empty();
}

void SaveQueue::run() {
    std::unique_lock lock(mu_);
    for (;;) {
        // The worker also holds back while save_now has running_ set. stopping_ doesn't end the
        // loop while requests remain, so an empty list after this wait means the queue is closing.
        cv_.wait(lock, [&] {
            return (!waiting_.empty() && !running_) || (stopping_ && waiting_.empty());
        });
        if (waiting_.empty()) return;
        // Once taken out, a request no longer merges: a submit for the same project during the
        // write queues a new one.
        Request r = std::move(waiting_.front());
        waiting_.erase(waiting_.begin());
        running_ = true;
        lock.unlock();
        if (r.project)
            report(r, guarded_save(save_, *r.project));
        else
            guarded_job(r.job);
        lock.lock();
        running_ = false;
        cv_.notify_all();
    }
}

}  // namespace tavelin::app
