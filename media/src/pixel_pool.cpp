#include "tavelin/media/pixel_pool.h"

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <atomic>
#include <mutex>

namespace tavelin::media {

void start_pixel_pool() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Enough chunks that every worker is asked for one.
        const int n = tbb::this_task_arena::max_concurrency() * 4;
        std::atomic<int> sink{0};
        tbb::parallel_for(0, n, [&](int i) { sink.fetch_add(i, std::memory_order_relaxed); });
    });
}

}  // namespace tavelin::media
