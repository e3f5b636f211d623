#include "shell/app_main.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "brevel/private_temp.h"
#include "brevel/startup.h"
#include "engine/joined_threads.h"
#include "shell/crash_log.h"
#include "shell/desktop_open.h"
#include "shell/folder_move.h"
#include "shell/icon_assets.h"
#include "shell/launch.h"
#include "shell/program_log.h"
#include "shell/quit_signals.h"
#include "shell/startup.h"
#include "tavelin/captions/worker_command.h"
#include "tavelin/captions/worker_main.h"
#include "tavelin/core/channel.h"
#include "tavelin/media/atomic_file.h"
#include "tavelin/media/picture_memory.h"
#include "tavelin/media/probe.h"

namespace tavelin::app {

namespace fs = std::filesystem;

int app_main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    if (is_captions_worker_invocation(args)) {
        // Nothing of the editor happens in a worker: no handlers, no log, no window.
        media::lower_thread_priority();
        return captions::captions_worker_main();
    }
    captions::register_captions_worker_command();
    media::keep_picture_memory();
    fs::path data_root = data_root_of(projects_dir_from(process_env));
    // Made before anything is written into it, so no file of the user's is ever open to others.
    if (!data_root.empty()) media::make_private_folders(data_root);
    set_log_folder(data_root.empty() ? std::nullopt : std::optional<fs::path>(data_root));
    install_crash_handlers();
    turn_on_app_log();
    append_app_log(std::string(kProgramName) + " started on " + std::string(kSystemName));
    for (const std::string& refused : data_folder_refusals(process_env)) {
        std::fprintf(stderr, "%s\n", refused.c_str());
        append_app_log(refused);
    }
    migrate_old_data_folders();
    choose_display_server();

    auto [files, received] = core::make_channel<fs::path>();
    for (auto& path : file_arguments(args)) files.send(path);

    QGuiApplication qapp(argc, argv);
    // Closing the last window quits through the same steps as every other way out.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    ui::App app;
    app.set_asset_source(icon_assets());
    QObject::connect(&qapp, &QGuiApplication::lastWindowClosed, &qapp,
                     [&app] { app.post([&app] { app.quit(); }); });
    route_quit_signals(&qapp, [&app] { app.quit(); });
    // Files the desktop opens with the editor while it runs come through the same channel.
    std::optional<DesktopOpenService> desktop_open(std::in_place, files);
    // Nothing is opened once quitting: the channel closes, and the task reading it ends.
    app.on_quit([&](ui::App&) {
        desktop_open.reset();
        files.reset();
    });

    int code = app.run([&](ui::App& a) { launch_app(a, std::move(received)); });
    // The quit steps have saved everything: what the engines are still making is dropped.
    engine_threads_let_go = true;
    // A loop that ended without the quit steps closes the channel here, before its reader goes.
    desktop_open.reset();
    files.reset();
    drop_launched_view(app);
    return code;
}

}  // namespace tavelin::app
