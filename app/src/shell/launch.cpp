/*
 * Brings the application up: actions and bindings first, then quit steps, shortcut overrides and
 * the main window. The window's builder creates the editor's view, prepares it, and starts the
 * task that feeds it files. View, file channel and task are kept in one application-wide
 * LaunchedView, which outlives the window and is emptied by drop_launched_view.
 */
#include "shell/launch.h"

#include <QGuiApplication>
#include <QScreen>
#include <chrono>
#include <cstdlib>

#include "brevel/actions.h"
#include "brevel/brevel.h"
#include "brevel/menu.h"
#include "brevel/pickers.h"
#include "brevel/shortcuts.h"
#include "brevel/startup.h"
#include "help/notices.h"
#include "input/actions.h"
#include "library/library_view.h"
#include "shell/crash_log.h"
#include "shell/fonts.h"
#include "shell/key_table.h"
#include "shell/open_files_task.h"
#include "shell/window_place.h"
#include "tavelin/captions/speech_model_lock.h"
#include "tavelin/captions/speech_models.h"

namespace tavelin::app {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The editor's view lives as long as the application, so the quit steps still reach it
// after its window has closed.
struct LaunchedView {
    std::optional<ui::Entity<Brevel>> view;
    std::shared_ptr<core::Receiver<fs::path>> files;
    OpenFilesTask opening;
};

// None when Qt reports no screen; compute_window_place is then called without a display.
std::optional<ui::Rect> primary_display() {
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return std::nullopt;
    QRect g = s->geometry();
    return ui::Rect{float(g.x()), float(g.y()), float(g.width()), float(g.height())};
}

}  // namespace

void rebind_keys(ui::App& app) {
    // Clearing first keeps keys from an earlier keymap from staying bound. While the keymap is
    // recording the new list is empty, so this has to run again once recording ends.
    app.clear_bindings();
    app.bind(all_key_bindings(keymap_of(app)));
}

void register_actions_and_bindings(ui::App& app) {
    add_builtin_fonts(app);
    brevel::register_actions();
    text_input::register_actions();
    ui::ActionRegistry::instance().add<Quit>();
    rebind_keys(app);
    app.on_action<Quit>([](const Quit&, ui::App& a) { a.quit(); });
    app.global<AppMenus>().menus = app_menus();
}

void launch_app(ui::App& app, core::Receiver<fs::path> files) {
    register_actions_and_bindings(app);
    // A transcription still running at quit gets a short while to stop.
    app.on_quit([](ui::App&) { captions::shut_down_speech(10s); });
    captions::check_speech_gpu_markers(captions::model_dir());
    const fs::path data_root = data_root_of(StartupEnv::from_process().projects_dir);
    // Without a data folder no overrides are loaded and the table's default keys stay in force.
    if (!data_root.empty()) load_shortcut_overrides(data_root / "shortcuts.json", app);

    const char* asked = std::getenv("BREVEL_WINDOW");
    // An unset variable gives a null pointer, which must not be turned into a string_view.
    WindowPlace place = compute_window_place(
        primary_display(), asked ? std::optional<std::string_view>(asked) : std::nullopt);
    ui::WindowOptions options;
    options.title = "Tavelin";
    options.app_id = "tavelin";
    options.size = place.size;
    options.origin = place.origin;
    options.min_size = kMinWindowSize;
    options.publishes_tags = true;

    // Shared because the window's builder, LaunchedView and the file-reading thread all hold the
    // receiver.
    auto receiver = std::make_shared<core::Receiver<fs::path>>(std::move(files));
    auto window = app.open_window(options, [receiver](ui::Window& w, ui::App& a) {
        auto view = Brevel::create(a, &w);
        view.update(a, [](Brevel& b, ui::Ctx<Brevel>& cx) {
            // Only the program's own view asks the desktop for files; views made by tests
            // never open a file window unless the test allows it.
            b.pickers->file_pickers_allowed = true;
            maybe_show_welcome(b);
            run_startup_support_checks(b, cx);
        });
        a.global<LaunchedView>().view = view;
        a.global<LaunchedView>().files = receiver;
        // Started last, once the view is stored and its startup checks have run; paths sent
        // earlier wait in the channel.
        a.global<LaunchedView>().opening = start_open_files_task(a, view, receiver);
        return ui::view_of(a, view);
    });
    if (!window) {
        handle_panic("open window", window.error().message);
        // Ends the process at once, without running static destructors or exit handlers.
        std::_Exit(1);
    }
    if (auto* w = window->get()) w->activate();
}

void drop_launched_view(ui::App& app) {
    // Assignment goes member by member: the view is released first, and replacing the task joins
    // its thread. The channel's senders must be gone by then, or the join waits for a thread still
    // asleep on the channel.
    app.global<LaunchedView>() = LaunchedView{};
}

}  // namespace tavelin::app
