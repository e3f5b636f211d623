/*
 * Checks the registry that collects element bounds and timing counters for the QA port. Bounds
 * recorded during a frame are published when it ends, while frames, pictures and ticks add to
 * counters that each read sets back to zero. The registry is one shared instance, so tests empty
 * the counters before they measure, and the fixture clears up after each of its tests.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <thread>

#include "../ui/harness.h"
#include "qa/qa_registry.h"

namespace tavelin::app {
namespace {

// Tagging is on only for the life of this object, and the counters start empty.
struct TagsOn {
    TagsOn() {
        ui::ElementTags::instance().set_enabled(true);
        (void)qa_take_perf();
    }
    ~TagsOn() { ui::ElementTags::instance().set_enabled(false); }
};

// Leaves the one registry as the other tests expect it: nothing published, counters at 0.
struct QaRegistryTest : ::testing::Test {
    void TearDown() override {
        QaRegistry::instance().end_frame();
        (void)qa_take_perf();
    }
};

TEST_F(QaRegistryTest, FramesAreTimedAndASecondReadSeesOnlyWhatCameAfterTheFirst) {
    TagsOn on;
    ui::test::Harness h([](ui::Window&, ui::Ctx<ui::test::TestView>&) {
        return ui::AnyElement(ui::tag(ui::div().id("a").w(ui::px(10)).h(ui::px(10)), "a"));
    });
    h.frame();
    h.frame();
    QaPerf first = qa_take_perf();
    EXPECT_EQ(first.frames, 2u);
    EXPECT_GT(first.frame_worst_ms, 0.0);
    EXPECT_GE(first.frame_total_ms, first.frame_worst_ms);
    QaPerf second = qa_take_perf();
    EXPECT_EQ(second.frames, 0u);
    EXPECT_EQ(second.frame_total_ms, 0.0);
    EXPECT_EQ(second.frame_worst_ms, 0.0);
    EXPECT_EQ(second.pictures, 0u);
    EXPECT_EQ(qa_bounds_snapshot().count("a"), 1u);  // reading perf leaves the bounds alone
}

TEST_F(QaRegistryTest, AFrameEndedWithoutABeginningIsPublishedButNotTimed) {
    auto& r = QaRegistry::instance();
    (void)r.take_perf();
    r.begin_frame();
    r.record("x", {0, 0, 1, 1}, {0, 0, 1, 1});
    r.end_frame();
    // The second end_frame has no begin_frame before it: it replaces the published map, so x is
    // gone, but the frame count stays at 1.
    r.record("y", {0, 0, 2, 2}, {0, 0, 2, 2});
    r.end_frame();
    auto map = r.published();
    EXPECT_EQ(map.count("x"), 0u);
    EXPECT_EQ(map.count("y"), 1u);
    EXPECT_EQ(r.take_perf().frames, 1u);
}

TEST_F(QaRegistryTest, PictureGapsAndTheFirstPictureAfterAReadAddsNoGap) {
    auto& r = QaRegistry::instance();
    (void)r.take_perf();
    r.note_picture();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    r.note_picture();
    QaPerf p = r.take_perf();
    EXPECT_EQ(p.pictures, 2u);
    // A sleep may last longer than asked but not shorter, so only the lower bound is checked.
    EXPECT_GE(p.picture_gap_worst_ms, 20.0);
    r.note_picture();
    p = r.take_perf();
    EXPECT_EQ(p.pictures, 1u);
    EXPECT_EQ(p.picture_gap_worst_ms, 0.0);
}

TEST_F(QaRegistryTest, OnlyTicksLongerThanAHundredMillisecondsAreStalls) {
    auto& r = QaRegistry::instance();
    (void)r.take_perf();
    r.note_tick(8.2);
    // The limit itself is no stall: 100.0 is not counted, 100.01 is.
    r.note_tick(100.0);
    EXPECT_EQ(r.take_perf().stalls, 0u);
    r.note_tick(100.01);
    r.note_tick(150);
    r.note_tick(9);
    QaPerf p = r.take_perf();
    EXPECT_EQ(p.stalls, 2u);
    EXPECT_EQ(p.stall_worst_ms, 150.0);
}

TEST_F(QaRegistryTest, TheStallWatchSeesABusyMainThread) {
    ui::test::Harness h(
        [](ui::Window&, ui::Ctx<ui::test::TestView>&) { return ui::AnyElement(ui::div()); });
    ui::TaskHandle watch = qa_stall_watch_task(h.app);
    // A loaded machine may run no tick in a short pump: pump until the ticks say enough.
    auto gather = [&](auto enough) {
        // Each read empties the counters, so the results are put together here: stalls are added
        // up and the worst wait is the maximum over all reads. The loop gives up after 30 s.
        QaPerf sum;
        QElapsedTimer t;
        t.start();
        while (!enough(sum) && t.elapsed() < 30000) {
            h.pump(5);
            QaPerf p = qa_take_perf();
            sum.stalls += p.stalls;
            sum.stall_worst_ms = std::max(sum.stall_worst_ms, p.stall_worst_ms);
        }
        return sum;
    };
    h.pump(40);
    (void)qa_take_perf();
    // A late tick is followed by a quick one, so only the worst of several reads the wait.
    QaPerf idle = gather([](const QaPerf& p) { return p.stall_worst_ms > 7.0; });
    EXPECT_GT(idle.stall_worst_ms, 7.0);  // the interval includes the 8 ms wait
    // The sleep blocks the thread that pumps the ticks, so the next tick comes at least 150 ms
    // after the last one.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the main thread is busy
    QaPerf busy = gather([](const QaPerf& p) { return p.stalls >= 1; });
    EXPECT_GE(busy.stalls, 1u);
    EXPECT_GE(busy.stall_worst_ms, 150.0);
}

TEST(QaTag, WithThePortOffTheElementIsUntouched) {
    // The tests run without BREVEL_QA_PORT.
    ASSERT_FALSE(qa_port());
    ui::Box b = ui::div().id("x");
    qa_tag(b, "x");
    qa_tag(b, std::string("a-text-id-too-long-to-be-kept-inline"));
    qa_tag(b, ui::ElementId("row", 3));
    qa_tag(b, "clip-", "abc");
    // With the port off, no overload adds a child to the element.
    EXPECT_TRUE(b.kids().empty());
}

}  // namespace
}  // namespace tavelin::app
