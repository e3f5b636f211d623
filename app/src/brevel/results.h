#pragma once
// How work done off the main thread comes back to the view: each result runs as an update
// through a weak handle, so a result that outlives the view is dropped without a word.
#include <chrono>
#include <memory>
#include <utility>

#include "brevel/brevel.h"
#include "tavelin/core/channel.h"
#include "ui/ui.h"

namespace tavelin::app {

// Reads replies on the background pool and hands each, in order, to on_message(view, value,
// cx) on the main thread; on_closed(view, cx) runs after the last once every sender is gone.
// Dropping the handle ends the reading: nothing more reaches the view, and the pool's thread
// is free again within a tenth of a second.
template <class T, class OnMessage, class OnClosed>
ui::TaskHandle watch_replies(ui::Ctx<Brevel>& cx, core::Receiver<T> replies, OnMessage on_message,
                             OnClosed on_closed) {
    auto state = std::make_shared<ui::detail::TaskState>();
    ui::Weak<Brevel> self = cx.weak();
    ui::App* app = &cx.app();
    ui::detail::executor(*app).background_detached(
        [state, self, app, replies = std::move(replies), on_message, on_closed]() mutable {
            // A bounded wait, so a dropped handle is noticed while no sender speaks.
            constexpr auto kWake = std::chrono::milliseconds(100);
            while (!state->cancelled) {
                if (auto value = replies.recv_for(kWake)) {
                    app->post([state, self, app, on_message, v = std::move(*value)]() mutable {
                        if (state->cancelled) return;
                        self.update(*app, [&](Brevel& b, ui::Ctx<Brevel>& c) {
                            on_message(b, std::move(v), c);
                        });
                    });
                    continue;
                }
                if (!replies.disconnected()) continue;
                app->post([state, self, app, on_closed] {
                    if (state->cancelled) return;
                    self.update(*app, [&](Brevel& b, ui::Ctx<Brevel>& c) { on_closed(b, c); });
                });
                return;
            }
        });
    return ui::TaskHandle(state);
}

}  // namespace tavelin::app
