/*
 * Checks that an exception from a pool job reaches the failure handler with the pool's name and
 * the exception's text, and that the next job still runs.
 */
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <stdexcept>

#include "tavelin/core/thread.h"
#include "ui/executor.h"

namespace {
// The handler is called from a pool thread while the test reads the text on its own, so both take
// this lock.
std::mutex seen_mu;
std::string seen;
void remember(std::string_view thread, std::string_view what) {
    std::lock_guard lock(seen_mu);
    seen = std::string(thread) + ": " + std::string(what);
}
}  // namespace

TEST(ThreadPool, AJobThatThrowsIsReportedAndThePoolGoesOn) {
    tavelin::core::set_thread_failure_handler(&remember);
    std::promise<void> next_ran;
    {
        // The pool has a single worker, so the second job has to wait for the throwing one.
        tavelin::ui::ThreadPool pool(1, "test-pool");
        pool.submit([] { throw std::runtime_error("bad frame"); });
        pool.submit([&] { next_ran.set_value(); });
        EXPECT_EQ(next_ran.get_future().wait_for(std::chrono::seconds(10)),
                  std::future_status::ready);
    }
    tavelin::core::set_thread_failure_handler(nullptr);
    std::lock_guard lock(seen_mu);
    EXPECT_EQ(seen, "test-pool: bad frame");
}
