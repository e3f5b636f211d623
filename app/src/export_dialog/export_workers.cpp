/*
 * Runs work on separate threads and keeps a record of each until it is joined. start() wraps the
 * work so that it ends by setting a shared flag, and reap() joins the threads whose flag is set.
 * The list of records has no lock, so calls on one object must not overlap.
 */
#include "export_dialog/export_workers.h"

#include <pthread.h>

#include <system_error>

#include "export_dialog/size_estimate.h"
#include "tavelin/core/thread.h"
#include "tavelin/media/encoder.h"

namespace tavelin::app {

ExportWorkers::ExportWorkers()
    : measure([](const core::Project& p, const ExportOptions& o, double a, double b,
                 CancelFlag cancel) { return measure_export_size(p, o, a, b, std::move(cancel)); }),
      run_export([](ExportJob job) { export_thread(std::move(job)); }),
      hevc_check([] { return media::hevc_supported(); }),
      spawn([](std::function<void()> body) -> std::optional<std::thread> {
          // Named again by the body, after the work it runs.
          auto started = core::start_thread("export-worker", std::move(body));
          if (!started) return std::nullopt;
          return std::move(*started);
      }) {}

ExportWorkers::~ExportWorkers() {
    // Every flag is set before the first join, so the threads wind down together; one without a
    // flag is simply waited for.
    for (Worker& w : workers_)
        if (w.stop) w.stop->store(true);
    for (Worker& w : workers_)
        if (w.thread.joinable()) w.thread.join();
}

bool ExportWorkers::start(const char* name, CancelFlag stop, std::function<void()> body) {
    reap();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    // Only the pointer to name is captured, so the text must outlive the thread, as a literal
    // does.
    auto thread = spawn([name, finished, body = std::move(body)] {
        if (name) pthread_setname_np(pthread_self(), name);
        // Whatever ends the work, the thread counts as finished so it is joined.
        try {
            body();
        } catch (const std::exception& e) {
            core::report_thread_failure(name ? name : "export-worker", e.what());
        } catch (...) {
            core::report_thread_failure(name ? name : "export-worker", "an unknown exception");
        }
        finished->store(true);
    });
    if (!thread) return false;
    workers_.push_back({std::move(*thread), std::move(stop), std::move(finished)});
    return true;
}

std::size_t ExportWorkers::alive() {
    // With three records and one finished, this joins that one and 2 is returned.
    reap();
    return workers_.size();
}

void ExportWorkers::reap() {
    // Joining comes before erasing, since destroying a joinable std::thread terminates the
    // program.
    std::erase_if(workers_, [](Worker& w) {
        if (!w.finished->load()) return false;
        if (w.thread.joinable()) w.thread.join();
        return true;
    });
}

void start_hevc_check(ExportWorkers& workers) {
    // A failed start leaves the flag false, so a later call tries again.
    if (media::hevc_support_state() != 2 || workers.hevc_check_started) return;
    // Its answer is kept by the media engine; nothing here waits for it.
    workers.hevc_check_started =
        workers.start(nullptr, nullptr, [] { (void)media::hevc_supported(); });
}

}  // namespace tavelin::app
