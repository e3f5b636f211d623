/*
 * Checks the rules by which entities change and work returns to the main thread. State is changed
 * inside update(), and what an update emits or defers runs once that update is over. Timers,
 * background results and posted calls come back through the harness's loop, so those tests wait or
 * pump before looking. Subscriptions and task handles own what they stand for: dropping one ends
 * the delivery or cancels the task.
 */
#include <gtest/gtest.h>

#include <thread>

#include "harness.h"

namespace tavelin::ui {
namespace {

// The log keeps the order in which callbacks ran, which a plain count could not show.
struct Counter {
    int value = 0;
    std::vector<std::string> log;
};

struct Changed {
    int value;
};

// The first frame always draws. Three notifies from two updates then add one render, making 2, and
// a frame with nothing notified adds none.
TEST(Entity, NotifiesAreCoalescedIntoOneFrame) {
    test::Harness h([](Window&, Ctx<test::TestView>&) { return AnyElement(div()); });
    h.frame();
    h.update([](test::TestView&, Ctx<test::TestView>& cx) {
        cx.notify();
        cx.notify();
    });
    h.update([](test::TestView&, Ctx<test::TestView>& cx) { cx.notify(); });
    h.frame();
    EXPECT_EQ(h.renders(), 2);
    h.frame();
    EXPECT_EQ(h.renders(), 2);  // nothing notified since
}

TEST(Entity, EventsReachSubscribersAfterTheUpdateUntilTheSubscriptionDrops) {
    App app;
    auto emitter = app.make<Counter>();
    auto listener = app.make<Counter>();
    // Declared outside the update because delivery lasts only as long as this object; as a local
    // of the callback it would end at once.
    Subscription sub;
    listener.update(app, [&](Counter&, Ctx<Counter>& cx) {
        sub = cx.subscribe<Changed>(emitter, [](Counter& self, const Changed& e, Ctx<Counter>&) {
            self.log.push_back("changed " + std::to_string(e.value));
        });
    });
    emitter.update(app, [&](Counter& c, Ctx<Counter>& cx) {
        cx.emit(Changed{1});
        c.log.push_back("emitted");
        // Not yet delivered: events run after the outermost update.
        EXPECT_TRUE(listener.read().log.empty());
    });
    EXPECT_EQ(listener.read().log, (std::vector<std::string>{"changed 1"}));
    // From here on the listener hears nothing: Changed{2} is emitted, but the log stays at one
    // entry.
    sub.reset();
    emitter.update(app, [](Counter&, Ctx<Counter>& cx) { cx.emit(Changed{2}); });
    EXPECT_EQ(listener.read().log.size(), 1u);
}

TEST(Entity, DeferredCallsRunInQueueOrderAfterTheUpdate) {
    App app;
    auto e = app.make<Counter>();
    e.update(app, [](Counter& c, Ctx<Counter>& cx) {
        cx.defer([](Counter& c2, Ctx<Counter>&) { c2.log.push_back("deferred 1"); });
        cx.defer([](Counter& c2, Ctx<Counter>&) { c2.log.push_back("deferred 2"); });
        // Written last but logged first, since both deferred calls wait for this body to return.
        c.log.push_back("body");
    });
    EXPECT_EQ(e.read().log, (std::vector<std::string>{"body", "deferred 1", "deferred 2"}));
}

TEST(Entity, NestedUpdateOfTheSameEntityIsRefused) {
    App app;
    auto e = app.make<Counter>();
    e.update(app, [&](Counter& c, Ctx<Counter>&) {
        c.value = 1;
        // The inner callback never runs, neither now nor after the outer update, so the value
        // stays 1. Code that needs a further change from within an update can use defer().
        e.update(app, [](Counter& inner, Ctx<Counter>&) { inner.value = 2; });
    });
    EXPECT_EQ(e.read().value, 1);
}

TEST(Entity, WeakUpdateOfAGoneEntityIsANoOp) {
    App app;
    Weak<Counter> weak;
    {
        // The only strong handle; the entity goes with it at the end of the block, while the weak
        // one stays behind.
        auto e = app.make<Counter>();
        weak = e.weak();
    }
    // The false result is how a caller learns that the entity is gone and its callback was not
    // run.
    EXPECT_FALSE(weak.update(app, [](Counter& c, Ctx<Counter>&) { c.value = 1; }));
}

TEST(Executor, TimersAndBackgroundResultsComeBackAsUpdatesOnTheMainThread) {
    test::Harness h([](Window&, Ctx<test::TestView>&) { return AnyElement(div()); });
    auto e = h.app.make<Counter>();
    auto main = std::this_thread::get_id();
    // Both handles outlive the wait below; dropped earlier, they would cancel their tasks.
    TaskHandle timer, job;
    std::thread::id job_thread;
    e.update(h.app, [&](Counter&, Ctx<Counter>& cx) {
        timer = cx.after(std::chrono::milliseconds(20), [&](Counter& c, Ctx<Counter>&) {
            EXPECT_EQ(std::this_thread::get_id(), main);
            c.log.push_back("timer");
        });
        // Two callbacks: the first runs on another thread and must not touch the entity, the
        // second receives its result on the main thread, where the entity may be changed.
        job = cx.background<int>(
            [&] {
                job_thread = std::this_thread::get_id();
                return 42;
            },
            [&](Counter& c, int r, Ctx<Counter>&) {
                EXPECT_EQ(std::this_thread::get_id(), main);
                c.value = r;
            });
    });
    // Waits for both results. The job notes its thread before it returns 42, so job_thread is set
    // by the time it is read.
    ASSERT_TRUE(h.wait_until([&] { return e.read().log.size() == 1 && e.read().value == 42; }));
    EXPECT_NE(job_thread, main);
}

TEST(Executor, DroppingTheHandleCancelsTheTask) {
    test::Harness h([](Window&, Ctx<test::TestView>&) { return AnyElement(div()); });
    int fired = 0, repeats = 0;
    {
        // The handle dies at the closing brace, before the loop has run, so this timer never
        // fires.
        TaskHandle t = h.app.after(std::chrono::milliseconds(10), [&] { ++fired; });
    }
    TaskHandle every = h.app.every(std::chrono::milliseconds(5), [&] { ++repeats; });
    // detach() gives up the handle without cancelling, so this timer still fires.
    h.app.after(std::chrono::milliseconds(10), [&] { ++fired; }).detach();
    ASSERT_TRUE(h.wait_until([&] { return repeats >= 3; }));
    every.cancel();
    int seen = repeats;
    // 40 ms is eight periods of the repeating timer, enough to show a cancel that did not work,
    // and it gives the 10 ms timers ample time to fire.
    h.pump(40);
    EXPECT_EQ(repeats, seen);
    EXPECT_EQ(fired, 1);  // only the detached one
}

TEST(Executor, PostFromAnotherThreadRunsOnTheMainThread) {
    test::Harness h([](Window&, Ctx<test::TestView>&) { return AnyElement(div()); });
    std::atomic<bool> ran{false};
    std::thread::id where;
    std::thread t([&] {
        // Only queues the call. The posting thread has ended by the time the harness runs it, so
        // the call must happen on the main thread.
        h.app.post([&] {
            where = std::this_thread::get_id();
            // Set last, so the waiting side finds the thread id already written.
            ran = true;
        });
    });
    t.join();
    ASSERT_TRUE(h.wait_until([&] { return ran.load(); }));
    EXPECT_EQ(where, std::this_thread::get_id());
}

}  // namespace
}  // namespace tavelin::ui
