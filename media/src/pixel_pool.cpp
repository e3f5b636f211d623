#include "tavelin/media/pixel_pool.h"

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <tbb/task_scheduler_observer.h>

#include <atomic>
#include <mutex>

#include "tavelin/core/signal_stack.h"

namespace tavelin::media {

namespace {

// A worker is told as it enters the arena, before it runs any of the arena's tasks.
class SignalStackOnEntry : public tbb::task_scheduler_observer {
public:
    SignalStackOnEntry() { observe(true); }
    ~SignalStackOnEntry() override { observe(false); }
    void on_scheduler_entry(bool worker) override {
        if (worker) core::keep_thread_signal_stack();
    }
};

}  // namespace

void watch_pool_workers() {
    thread_local SignalStackOnEntry watch;
}

void start_pixel_pool() {
    watch_pool_workers();
    static std::once_flag once;
    std::call_once(once, [] {
        // Enough chunks that every worker is asked for one.
        const int n = tbb::this_task_arena::max_concurrency() * 4;
        std::atomic<int> sink{0};
        tbb::parallel_for(0, n, [&](int i) { sink.fetch_add(i, std::memory_order_relaxed); });
    });
}

}  // namespace tavelin::media
