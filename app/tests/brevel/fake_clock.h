#pragma once
// A clock for the view's timers that only moves when the test turns it: each due timer runs
// as an update of the view, in the order its time comes, so a test of seconds takes none.
#include <algorithm>
#include <memory>
#include <vector>

#include "brevel/brevel.h"
#include "brevel/view_clock.h"

namespace tavelin::app::test {

class FakeClock final : public ViewClock {
public:
    FakeClock(ui::App& app, ui::Weak<Brevel> view) : app_(&app), view_(std::move(view)) {}

    Time now() const override { return now_; }
    ui::TaskHandle after(Span delay, ViewTimerFn fn) override { return add(delay, Span{}, fn); }
    ui::TaskHandle every(Span period, ViewTimerFn fn) override { return add(period, period, fn); }

    // Moves time on by d, running what falls due on the way.
    void advance(Span d) {
        const Time target = now_ + std::chrono::duration_cast<std::chrono::nanoseconds>(d);
        for (;;) {
            std::erase_if(timers_, [](const auto& t) { return t->state->cancelled.load(); });
            auto next = std::min_element(timers_.begin(), timers_.end(),
                                         [](const auto& a, const auto& b) { return a->due < b->due; });
            if (next == timers_.end() || (*next)->due > target) break;
            std::shared_ptr<Timer> t = *next;
            now_ = t->due;
            if (t->period.count() > 0)
                t->due += std::chrono::duration_cast<std::chrono::nanoseconds>(t->period);
            else
                std::erase(timers_, t);
            view_.update(*app_, t->fn);
        }
        now_ = target;
    }
    std::size_t pending() {
        std::erase_if(timers_, [](const auto& t) { return t->state->cancelled.load(); });
        return timers_.size();
    }

private:
    struct Timer {
        std::shared_ptr<ui::detail::TaskState> state;
        Time due;
        Span period;
        ViewTimerFn fn;
    };
    ui::TaskHandle add(Span delay, Span period, ViewTimerFn fn) {
        auto t = std::make_shared<Timer>(Timer{std::make_shared<ui::detail::TaskState>(),
                                               now_ + std::chrono::duration_cast<std::chrono::nanoseconds>(delay),
                                               period, std::move(fn)});
        timers_.push_back(t);
        return ui::TaskHandle(t->state);
    }

    ui::App* app_;
    ui::Weak<Brevel> view_;
    Time now_{};
    std::vector<std::shared_ptr<Timer>> timers_;
};

// Puts a fake clock in the view's place and gives it back.
inline std::shared_ptr<FakeClock> fake_clock(ui::App& app, const ui::Entity<Brevel>& view) {
    auto clock = std::make_shared<FakeClock>(app, view.weak());
    view.update(app, [&](Brevel& b, ui::Ctx<Brevel>&) { b.clock = clock; });
    return clock;
}

}  // namespace tavelin::app::test
