/*
 * Runs the view's timers on the application's own, entering the view through a weak handle each
 * time one fires.
 */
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
        // The app pointer and the view handle are copied out of the members rather than reached
        // through `this`, so a waiting timer doesn't need this clock object to be alive.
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

std::shared_ptr<ViewClock> executor_clock(ui::App& app, ui::Weak<Brevel> view) {
    return std::make_shared<ExecutorClock>(app, std::move(view));
}

}  // namespace tavelin::app
