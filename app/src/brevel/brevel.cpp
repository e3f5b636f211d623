#include "brevel/brevel.h"
// The one file that sees every area's state whole: the view makes and ends them here.
#include "brevel/captions_state.h"
#include "brevel/home_commands.h"
#include "brevel/home_state.h"
#include "brevel/layer_plan.h"
#include "brevel/pickers.h"
#include "brevel/stage_state.h"
#include "brevel/timeline_state.h"
#include "brevel/view_clock.h"
#include "engine/commands.h"
#include "engine/state.h"
#include "export_dialog/state.h"
#include "graphic/state.h"
#include "help/state.h"
#include "inspector/grading_state.h"
#include "inspector/looks_state.h"
#include "inspector/state.h"
#include "library/library_view_state.h"
#include "library/state.h"
#include "posts/state.h"
#include "recording/state.h"
#include "support/system_details.h"
#include "text/state.h"
#include "tools/state.h"

#include "brevel/captions_commands.h"
#include "brevel/layout.h"
#include "brevel/qa_port.h"
#include "brevel/stage.h"
#include "brevel/startup_requests.h"
#include "brevel/test_traces.h"
#include "demo/sample_project.h"
#include "engine/view_engines.h"
#include "export_dialog/commands.h"
#include "help/feedback.h"
#include "library/addon_folders.h"
#include "library/free_library.h"
#include "library/infographic_drawer.h"
#include "library/library_view.h"
#include "library/media_bin.h"
#include "posts/commands.h"
#include "qa/qa_session.h"
#include "shell/tooltips.h"
#include "text/brand_kit.h"
#include "text/template_commands.h"

namespace tavelin::app {

#ifdef TAVELIN_TEST_HOOKS
std::vector<std::string>* construction_trace = nullptr;
#endif

namespace {

void construction_step([[maybe_unused]] const char* name) {
#ifdef TAVELIN_TEST_HOOKS
    if (construction_trace) construction_trace->emplace_back(name);
#endif
}

}  // namespace

// The fonts wait for their step below rather than loading with the members.
Brevel::Brevel(StartupEnv env)
    : project(build_sample_project()), text_renderer(nullptr), startup(std::move(env)) {
    // The start-up project: the aspect of BREVEL_ASPECT when it reads as one.
    if (startup.aspect)
        if (auto a = core::Aspect::parse(*startup.aspect)) project.settings.aspect = *a;
    project_open = startup.screen && *startup.screen == "editor";
    advanced_mode = startup.mode && *startup.mode == "advanced";
    cache_root = startup.cache_root;
    home->format_chooser_open = startup.menu && *startup.menu == "format";
    // The focus handle and the moments search are plain values, made with the members.
    construction_step("library location");
    library->free_library = free_library_location(startup.free_library);
    construction_step("fonts");
    text_renderer = load_builtin_fonts();
    construction_step("sound");
    if (!startup.no_sound) playback = media::Playback::start();
    construction_step("projects folder");
    projects_dir = startup.projects_dir;
    home->home_lists_stale = true;
    timeline->timeline_height = read_timeline_height(data_root_of(projects_dir));
    if (!data_root_of(projects_dir).empty())
        set_library_downloads_dir(data_root_of(projects_dir) / "Library downloads");
    text->brand_kit = load_brand_kit(brand_kit_path(projects_dir));
    load_caption_settings(*this);
    save_queue_ = std::make_shared<SaveQueue>(
        [dir = projects_dir](const core::Project& p) { return save_project_job(dir, p); });
    // What saves cut short by a crash left goes, unless it is young enough to be another
    // editor's save under way.
    save_queue_->submit_job([dir = projects_dir] {
        ProjectStore{dir}.clear_leftover_temporaries(std::chrono::minutes(10));
    });
    if (startup.menu) {
        construction_step("start-up dialog");
        if (*startup.menu == "export") open_export_dialog(*this);
        if (*startup.menu == "templates") open_template_picker(*this);
        text->brand_kit_open = *startup.menu == "brand";
        help->help_open = *startup.menu == "shortcuts";
    }
}

Brevel::~Brevel() {
    // A writer still answering about moments is ended with the view.
    stop_moments_writer(*this);
    // The export threads stop and are joined before anything else of the view ends.
    exports->workers.reset();
}

ui::Entity<Brevel> Brevel::create(ui::App& app, ui::Window* window) {
    auto entity = create_with(app, window, StartupEnv::from_process());
    // No system menu bar here: the window draws its own.
    entity.update(app, [](Brevel& b, ui::Ctx<Brevel>&) { b.menu_bar_shown = true; });
    return entity;
}

ui::Entity<Brevel> Brevel::create_with(ui::App& app, ui::Window* window, StartupEnv env) {
    // The system's name is read off this thread, so the support details never wait for it.
    prewarm_system_details();
    auto entity = app.make<Brevel>(std::move(env));
    start_engines(app, entity, entity.read().startup.free_space);
    // Quitting saves what is not saved yet, and waits for a save under way.
    auto weak = entity.weak();
    app.on_quit([weak](ui::App& a) {
        weak.update(a, [](Brevel& b, ui::Ctx<Brevel>&) { b.save_before_quit(); });
    });
    ui::App* a = &app;
    entity.update(app, [&](Brevel& b, ui::Ctx<Brevel>&) {
        b.clock = executor_clock(app, weak);
        // The kit was read before the picture worker ran: its pictures are asked for now.
        request_brand_pictures(b);
        b.host_app_ = a;
        b.self_ = weak;
        if (window) b.host_window_ = ui::WindowHandle(a, window->id());
        b.report_save_ = [weak, a](std::uint64_t serial, std::uint64_t r, core::Result<void> result,
                                   SaveOrigin origin) {
            a->post([weak, a, serial, r, origin = std::move(origin),
                     result = std::move(result)]() mutable {
                weak.update(*a, [&](Brevel& v, ui::Ctx<Brevel>& cx) {
                    v.on_save_result(serial, r, std::move(result), origin);
                    cx.notify();
                });
            });
        };
        add_downloaded_packs(b);
        b.recording->recording_backend =
            std::make_shared<RecordingBackend>(system_recording_backend());
        b.recording->open_popup = [a](const ui::WindowOptions& o,
                                      std::function<ui::AnyView(ui::Window&, ui::App&)> root) {
            return a->open_window(o, std::move(root));
        };
        b.qa_port_session = start_qa_port(app, window, entity);
        if (window)
            b.help->activation_watch = window->observe_active([weak, a](bool active, ui::Window&) {
                if (!active) return;
                weak.update(*a, [](Brevel& v, ui::Ctx<Brevel>& cx) {
                    on_window_activated(v, cx);
                    check_missing_files_later(v);
                    // A model may have been put in its folder meanwhile.
                    speech_models_may_have_changed(v);
                });
            });
    });
    queue_startup_requests(app, entity, window);
    return entity;
}

}  // namespace tavelin::app
