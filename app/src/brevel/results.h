#pragma once
// How work done off the main thread comes back to the view: each result runs as an update
// through a weak handle, so a result that outlives the view is dropped without a word.
#include <chrono>
#include <memory>
#include <utility>

#include "brevel/brevel.h"
#include "export_dialog/dialog_state.h"
#include "export_dialog/export_workers.h"
#include "tavelin/core/channel.h"
#include "ui/ui.h"

namespace tavelin::app {

// Reads replies on a thread of the view's workers and hands each, in order, to
// on_message(view, value, cx) on the main thread; on_closed(view, cx) runs after the last
// once every sender is gone, and the handle then reads inactive. Dropping the handle, or the
// view's workers ending, ends the reading within a tenth of a second: nothing more reaches the
// view and the receiving end is let go. The workers join the reader when the view ends, so it
// never posts to an application that is going away; it has a thread of its own because a
// reply may take as long as a whole export, and the shared pool is for short jobs. An
// inactive handle comes back when that thread can't be started.
template <class T, class OnMessage, class OnClosed>
ui::TaskHandle watch_replies(ui::Ctx<Brevel>& cx, ExportWorkers& workers, core::Receiver<T> replies,
                             OnMessage on_message, OnClosed on_closed) {
    auto state = std::make_shared<ui::detail::TaskState>();
    ui::Weak<Brevel> self = cx.weak();
    ui::App* app = &cx.app();
    CancelFlag stop = new_cancel_flag();
    const bool started = workers.start(
        "export-reply", stop,
        [state, stop, self, app, replies = std::move(replies), on_message, on_closed]() mutable {
            // A bounded wait, so a dropped handle is noticed while no sender speaks.
            constexpr auto kWake = std::chrono::milliseconds(100);
            while (!state->cancelled && !stop->load()) {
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
                    state->cancelled = true;
                });
                break;
            }
            // Let go of the channel now: its senders learn that nobody reads any more.
            replies = {};
        });
    if (!started) return {};
    return ui::TaskHandle(state);
}

}  // namespace tavelin::app
