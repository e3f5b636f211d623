#include "brevel/view_clock.h"

#include "brevel/brevel.h"

#include <algorithm>
#include <limits>

namespace tavelin::app {

namespace {

class ExecutorClock final : public ViewClock {
public:
    ExecutorClock(ui::App& app, ui::Weak<Brevel> view) : app_(&app), view_(std::move(view)) {}

    Time now() const override { return std::chrono::steady_clock::now(); }

    ui::TaskHandle after(Span delay, ViewTimerFn fn) override {
        return app_->after(delay, [app = app_, view = view_, fn = std::move(fn)] {
            view.update(*app, fn);
        });
    }

    ui::TaskHandle every(Span period, ViewTimerFn fn) override {
        return app_->every(period, [app = app_, view = view_, fn = std::move(fn)] {
            view.update(*app, fn);
        });
    }

private:
    ui::App* app_;
    ui::Weak<Brevel> view_;
};

}  // namespace

std::size_t Brevel::reveal_help_rows(std::size_t total) {
    if (!help_open) {
        help_rows_shown = 0;
        help_reveal_task = {};
        return 0;
    }
    // The first rows show at once; the rest come in steps so opening costs one light frame.
    if (help_rows_shown == 0) help_rows_shown = 12;
    const std::size_t shown = std::min(help_rows_shown, total);
    if (shown < total && !help_reveal_task.active() && clock)
        help_reveal_task =
            clock->after(std::chrono::milliseconds(16), [](Brevel& b, ui::Ctx<Brevel>& cx) {
                b.help_reveal_task = {};
                if (!b.help_open) return;
                const std::size_t most = std::numeric_limits<std::size_t>::max();
                b.help_rows_shown = b.help_rows_shown > most - 18 ? most : b.help_rows_shown + 18;
                cx.notify();
            });
    return shown;
}

std::shared_ptr<ViewClock> executor_clock(ui::App& app, ui::Weak<Brevel> view) {
    return std::make_shared<ExecutorClock>(app, std::move(view));
}

}  // namespace tavelin::app
