// The window's activation sends the waiting feedback at most once a minute.
#include <gtest/gtest.h>

#include <atomic>

#include "brevel/brevel_fixture.h"
#include "help/feedback.h"
#include "help/outbox_clock.h"
#include "help/state.h"

namespace tavelin::app {
namespace {

using namespace std::chrono_literals;

TEST(WindowActivation, SendsTheOutboxAtMostOnceAMinuteAndKeepsWhatFailed) {
    test::ViewFixture f;
    Brevel& b = f.b();
    std::atomic<int> tries{0};
    // Offline every time: the entry stays in the outbox for the next try.
    b.help->feedback_sender = [&](const core::Outgoing&) {
        ++tries;
        return FeedbackResult{FeedbackOffline{}};
    };
    feedback_outbox(b).add(core::Outgoing::review(4, "", "later"));
    auto now = std::chrono::steady_clock::time_point{} + 1000s;
    const OutboxClock real = outbox_clock();
    outbox_clock() = [&] { return now; };
    auto activate = [&](std::chrono::seconds later) {
        now += later;
        f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { on_window_activated(v, cx); });
        EXPECT_TRUE(f.pump_until([&] { return !b.help->outbox_flushing; }));
    };
    activate(0s);
    EXPECT_EQ(tries.load(), 1);
    activate(10s);
    EXPECT_EQ(tries.load(), 1) << "10 s after the first";
    activate(51s);
    EXPECT_EQ(tries.load(), 2) << "61 s after the first";
    outbox_clock() = real;
    EXPECT_FALSE(feedback_outbox(b).is_empty());
}

}  // namespace
}  // namespace tavelin::app
