#include "brevel/brevel.h"
#include "brevel/layer_plan.h"

#include "brevel/help_panel.h"
#include "brevel/layout.h"
#include "brevel/qa_port.h"
#include "demo/sample_project.h"
#include "qa/qa_session.h"

namespace tavelin::app {

namespace {

using namespace tavelin::ui;

constexpr std::uint32_t kPanelBg = 0x111114;
constexpr std::uint32_t kText = 0xf2f2f5;
constexpr std::uint32_t kBarBg = 0x1a1a1f;

Box tagged(Box& box, const char* id) {
    return Box(tag(box.id(id), id));
}

Box label_box(const char* id, std::string text_value) {
    return tagged(div().p(px(8)).child(text(std::move(text_value))), id);
}

}  // namespace

Brevel::Brevel(StartupEnv env) : project(build_sample_project()), startup(std::move(env)) {
    // The start-up project: the aspect of BREVEL_ASPECT when it reads as one.
    if (startup.aspect)
        if (auto a = core::Aspect::parse(*startup.aspect)) project.settings.aspect = *a;
    project_open = startup.screen && *startup.screen == "editor";
    advanced_mode = startup.mode && *startup.mode == "advanced";
    cache_root = startup.cache_root;
    if (startup.menu) {
        format_chooser_open = *startup.menu == "format";
        export_dialog_open = *startup.menu == "export";
        templates_open = *startup.menu == "templates";
        brand_kit_open = *startup.menu == "brand";
        shortcut_editor_open = *startup.menu == "shortcuts";
    }
    if (!startup.no_sound) playback = media::Playback::start();
    projects_dir = startup.projects_dir;
    recent_projects = ProjectStore::list(projects_dir);
    deleted_projects = ProjectStore::list(projects_dir / "Recently deleted");
    timeline_height = read_timeline_height(data_root_of(projects_dir));
    save_queue_ = std::make_shared<SaveQueue>(
        [dir = projects_dir](const core::Project& p) { return save_project_job(dir, p); });
}

Brevel::~Brevel() = default;

ui::Entity<Brevel> Brevel::create(ui::App& app, ui::Window* window) {
    return create_with(app, window, StartupEnv::from_process());
}

ui::Entity<Brevel> Brevel::create_with(ui::App& app, ui::Window* window, StartupEnv env) {
    auto entity = app.make<Brevel>(std::move(env));
    // Quitting saves what is not saved yet, and waits for a save under way.
    auto weak = entity.weak();
    app.on_quit([weak](ui::App& a) {
        weak.update(a, [](Brevel& b, ui::Ctx<Brevel>&) { b.save_before_quit(); });
    });
    ui::App* a = &app;
    entity.update(app, [&](Brevel& b, ui::Ctx<Brevel>&) {
        b.report_save_ = [weak, a](std::uint64_t r, core::Result<void> result, bool autosave) {
            a->post([weak, a, r, autosave, result = std::move(result)]() mutable {
                weak.update(*a, [&](Brevel& v, ui::Ctx<Brevel>& cx) {
                    v.on_save_result(r, std::move(result), autosave);
                    cx.notify();
                });
            });
        };
        b.qa_port_session = start_qa_port(app, window, entity);
    });
    return entity;
}

ui::AnyElement Brevel::render(ui::Window& window, ui::Ctx<Brevel>& cx) {
    (void)window;
    const LayerPlanRender plan_for_this_render(*this);
    if (pending_status) show_status(*std::exchange(pending_status, std::nullopt));
    trim_undo_stack();
    maybe_start_autosave(cx);
    if (status_message && !status_task.active()) {
        // A message stays 7 seconds unless another takes its place.
        status_task = cx.after(std::chrono::seconds(7), [](Brevel& b, ui::Ctx<Brevel>& scx) {
            b.status_message.reset();
            scx.notify();
        });
    }

    Box root = div()
                   .id("brevel")
                   .track_focus(focus_handle)
                   .size(full())
                   .col()
                   .bg(Color::rgb(kPanelBg))
                   .text_color(Color::rgb(kText));
    attach_actions(root, cx);
    root.on_key_down(cx.listener<KeyDownEvent>(
        [](Brevel& b, const KeyDownEvent& e, Window& w, Ctx<Brevel>& lcx) {
            if (!b.on_shortcut_key(e.keystroke, w.app())) return;
            w.stop_propagation();
            lcx.notify();
        }));
    if (!project_open) {
        root.child(tagged(div()
                              .flex1()
                              .col()
                              .center()
                              .gap(px(12))
                              .child(text("Drop videos here to start"))
                              .child(label_box("home-open-file", "Open a file")),
                          "home-drop-area"));
    } else {
        Box top = div().row().h(px(48)).bg(Color::rgb(kBarBg)).items(Align::Center).gap(px(8));
        top.child(label_box("project-name", project.name));
        top.child(div().flex1());
        top.child(label_box("save-status", save_status()));
        top.child(label_box(advanced_mode ? "mode-advanced" : "mode-simple",
                            advanced_mode ? "Advanced" : "Simple"));
        top.child(label_box("export", "Export"));
        Box middle = div().row().flex1();
        middle.child(tagged(div().w(px(64)).h(full()).bg(Color::rgb(kBarBg)), "rail"));
        middle.child(tagged(
            div().flex1().center().child(tagged(div().w(px(160)).h(px(120)), "preview")), "stage"));
        Box timeline = div().col().h(px(timeline_height.value_or(240.0f))).bg(Color::rgb(kBarBg));
        timeline.child(div().row().h(px(32)).child(label_box("play", playing ? "Pause" : "Play")));
        timeline.child(tagged(
            div().relative().flex1().child(tagged(
                div().absolute().top(px(0)).w(px(2)).h(full()).bg(Color::rgb(kText)), "playhead")),
            "timeline"));
        root.child(std::move(top)).child(std::move(middle)).child(std::move(timeline));
    }
    if (crash_notice)
        root.child(label_box("crash-notice",
                             "Tavelin ran into a problem last time. Send a report so we can fix "
                             "it? You'll see what is sent first."));
    if (status_message) root.child(label_box("notice", *status_message));
    if (shortcut_editor_open) root.child(render_help_panel(*this, cx));
    return root;
}

void Brevel::show_status(std::string text_value) {
    status_message = std::move(text_value);
    status_task = {};
}

}  // namespace tavelin::app
