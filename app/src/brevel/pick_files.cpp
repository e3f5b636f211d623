// The view's open-file windows: one way to ask the desktop (or a test's stand-in) for files,
// and the windows whose files are brought into the project.
#include "brevel/brevel.h"
#include "brevel/picker_failure.h"
#include "brevel/pickers.h"
#include "library/import.h"
#include "ui/portal.h"

namespace tavelin::app {

void pick_files(Brevel& view, ui::PickOptions options, ChosenPaths on_chosen, ui::Window* parent) {
    if (!view.pickers->file_pickers_allowed || !view.host_app()) return;
    ui::App* app = view.host_app();
    ui::Window* shown = parent ? parent : view.host_window();
    const ui::WindowHandle window = shown ? ui::WindowHandle(app, shown->id()) : ui::WindowHandle();
    auto answer = [app, self = view.self(), window,
                   on_chosen = std::move(on_chosen)](ui::PickedPaths picked) {
        // A stand-in may answer at once, inside the update that asked: the answer waits for
        // that update to end and is one of its own.
        app->queue_effect([app, self, window, on_chosen, picked = std::move(picked)]() mutable {
            if (picked && (!*picked || (*picked)->empty())) return;
            self.update(
                *app,
                [&](Brevel& b, ui::Ctx<Brevel>& cx) {
                    if (picked)
                        on_chosen(b, cx, std::move(**picked));
                    else
                        b.show_status_str(picker_failure_text(picked.error().message));
                    cx.notify();
                },
                window.get());
        });
    };
    if (view.pickers->open_picker_seam)
        view.pickers->open_picker_seam(options, std::move(answer));
    else
        ui::pick_paths(*app, window.get(), options, std::move(answer));
}

void pick_files_to_import(Brevel& view, const std::string& prompt, bool several,
                          ui::Window* parent) {
    pick_files(
        view,
        ui::PickOptions{
            .title = prompt, .accept_label = prompt, .directories = false, .multiple = several},
        [](Brevel& b, ui::Ctx<Brevel>&, std::vector<std::filesystem::path> paths) {
            import_files(b, paths);
        },
        parent);
}

}  // namespace tavelin::app
