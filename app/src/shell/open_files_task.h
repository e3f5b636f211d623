#pragma once
// The main-thread task that hands the files sent into the file channel to the view, one by
// one and in the order sent. A path sent before the view existed waits in the channel.
#include <chrono>
#include <filesystem>
#include <memory>

#include "library/state.h"  // complete, or the import wait below quietly never waits
#include "tavelin/core/channel.h"
#include "ui/ui.h"

namespace tavelin::app {

// Calls view.open_path(path) for each path; ends when no sender is left or the view is gone.
template <class View>
void start_open_files_task(ui::App& app, const ui::Entity<View>& view,
                           std::shared_ptr<core::Receiver<std::filesystem::path>> receiver) {
    using namespace std::chrono_literals;
    auto task = std::make_shared<ui::TaskHandle>();
    ui::Weak<View> weak = view.weak();
    ui::App* a = &app;
    // The channel is polled rather than waited on: a blocked main thread would freeze the
    // window, and a waiting thread would outlive the application.
    *task = app.every(20ms, [a, weak, receiver, task] {
        // A media file's import ends in the project it started before the next path opens.
        auto importing = [&] {
            if constexpr (requires(const View& v) { v.library->pending_imports; }) {
                auto e = weak.upgrade();
                return e && e->read().library->pending_imports > 0;
            }
            return false;
        };
        while (!importing()) {
            auto path = receiver->try_recv();
            if (!path) break;
            bool alive = weak.update(*a, [&](View& v, ui::Ctx<View>& cx) {
                v.open_path(*path);
                cx.notify();
            });
            if (!alive) {
                task->cancel();
                return;
            }
        }
        if (!importing() && receiver->disconnected()) task->cancel();
    });
}

}  // namespace tavelin::app
