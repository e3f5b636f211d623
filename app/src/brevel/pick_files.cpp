// The view's open-file windows: one way to ask the desktop (or a test's stand-in) for files,
// and the windows whose files are brought into the project.
#include "brevel/brevel.h"
#include "brevel/picker_failure.h"
#include "brevel/pickers.h"
#include "library/import.h"
#include "ui/portal.h"

namespace tavelin::app {

void Brevel::pick_files(ui::PickOptions options, ChosenPaths on_chosen, ui::Window* parent) {
    if (!pickers->file_pickers_allowed || !host_app_) return;
    ui::App* app = host_app_;
    const ui::WindowHandle window = parent ? ui::WindowHandle(app, parent->id()) : host_window_;
    auto answer = [app, self = self_, window,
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
                        b.show_status(picker_failure_text(picked.error().message));
                    cx.notify();
                },
                window.get());
        });
    };
    if (pickers->open_picker_seam)
        pickers->open_picker_seam(options, std::move(answer));
    else
        ui::pick_paths(*app, window.get(), options, std::move(answer));
}

void Brevel::pick_files_to_import(const std::string& prompt, bool several, ui::Window* parent) {
    pick_files(
        ui::PickOptions{
            .title = prompt, .accept_label = prompt, .directories = false, .multiple = several},
        [](Brevel& b, ui::Ctx<Brevel>&, std::vector<std::filesystem::path> paths) {
            import_files(b, paths);
        },
        parent);
}

}  // namespace tavelin::app
