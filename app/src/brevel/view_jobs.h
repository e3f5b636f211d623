#pragma once
// Slow file work that a command hands off: the job runs on the view's background pool and
// its result comes back as an update of the view, so a slow disk, a network share or a big
// file never holds up the window. The handle drops a result not yet applied.
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "brevel/brevel.h"
#include "ui/ui.h"

namespace tavelin::app {

// Runs the job on the pool, or hands it to the view's job seam with its purpose.
void submit_view_job(Brevel& view, std::string_view purpose, std::function<void()> job);

// job() off the window's thread, then done(view, result) as an update that redraws. Without
// an application (a view made bare) the job runs at once, in the call.
template <class R, class Done>
ui::TaskHandle start_view_job(Brevel& view, std::string_view purpose, std::function<R()> job,
                              Done done) {
    ui::App* app = view.host_app();
    if (!app) {
        done(view, job());
        return {};
    }
    auto state = std::make_shared<ui::detail::TaskState>();
    ui::Weak<Brevel> self = view.self();
    submit_view_job(view, purpose, [state, self, app, job = std::move(job), done]() {
        if (state->cancelled) return;
        auto result = std::make_shared<R>(job());
        app->post([state, self, app, result, done] {
            if (state->cancelled) return;
            self.update(*app, [&](Brevel& b, ui::Ctx<Brevel>& cx) {
                done(b, std::move(*result));
                cx.notify();
            });
        });
    });
    return ui::TaskHandle(state);
}

}  // namespace tavelin::app
