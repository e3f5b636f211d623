#include <gtest/gtest.h>

#include <QObject>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "ui/executor.h"

namespace tavelin::ui {
namespace {

using namespace std::chrono_literals;

// A polling task that owns its own handle: the executor's end deletes the timer, whose slot
// then drops the last owner of the handle while the timer is being destroyed.
TEST(Executor, ATaskThatOwnsItsHandleEndsWithTheExecutor) {
    auto executor = std::make_unique<Executor>();
    auto handle = std::make_shared<TaskHandle>();
    *handle = executor->every(1h, [handle] {});
    std::weak_ptr<TaskHandle> watch = handle;
    handle.reset();
    ASSERT_FALSE(watch.expired());
    executor.reset();
    EXPECT_TRUE(watch.expired());
}

// A handle kept past the executor must not reach the deleted timer when it is dropped.
TEST(Executor, AHandleOutlivingTheExecutorCancelsNothing) {
    auto executor = std::make_unique<Executor>();
    TaskHandle later = executor->after(1h, [] {});
    TaskHandle every = executor->every(1h, [] {});
    executor.reset();
    later.cancel();
    EXPECT_FALSE(later.active());
    EXPECT_TRUE(every.active());
}

// Opened once; a waiter blocks until then.
struct Gate {
    std::mutex mu;
    std::condition_variable cv;
    bool open = false;
    int waiting = 0;
    void let_through() {
        std::lock_guard lock(mu);
        open = true;
        cv.notify_all();
    }
    void wait() {
        std::unique_lock lock(mu);
        ++waiting;
        cv.notify_all();
        cv.wait(lock, [this] { return open; });
    }
    void wait_for_a_waiter() {
        std::unique_lock lock(mu);
        cv.wait(lock, [this] { return waiting > 0; });
    }
};

// Opens the gate when the job that carries it is dropped unrun.
struct OpensWhenDropped {
    std::shared_ptr<Gate> gate;
    explicit OpensWhenDropped(std::shared_ptr<Gate> g) : gate(std::move(g)) {}
    ~OpensWhenDropped() {
        if (gate) gate->let_through();
    }
};

// The pool's jobs post their results to the executor's context: one still running when the
// executor ends must finish while the context exists, and those not started never run.
TEST(Executor, EndingWaitsForRunningJobsBeforeItsContextGoesAndDropsTheRest) {
    auto executor = std::make_unique<Executor>();
    auto gate = std::make_shared<Gate>();
    std::atomic<bool> context_gone{false};
    std::atomic<int> saw_it_gone{0}, ran{0}, results{0};
    // Losing the context also opens the gate, so the old order shows as a failure, not a hang.
    QObject::connect(executor->context(), &QObject::destroyed, [&] {
        context_gone = true;
        gate->let_through();
    });
    // More jobs than the pool has threads: some run and wait, the others wait their turn.
    std::vector<TaskHandle> handles;
    for (int i = 0; i < 16; ++i) {
        auto carried = std::make_shared<OpensWhenDropped>(gate);
        handles.push_back(executor->background<int>(
            [&, gate, carried] {
                ++ran;
                gate->wait();
                if (context_gone) ++saw_it_gone;
                return 1;
            },
            [&](int) { ++results; }));
        carried.reset();
    }
    gate->wait_for_a_waiter();
    executor.reset();
    EXPECT_EQ(saw_it_gone, 0);
    EXPECT_GT(ran, 0);
    EXPECT_LT(ran, 16);
    EXPECT_EQ(results, 0);
}

}  // namespace
}  // namespace tavelin::ui
