#include "shell/launch.h"

#include <QGuiApplication>
#include <QScreen>
#include <chrono>
#include <cstdlib>

#include "shell/crash_log.h"
#include "shell/window_place.h"
#include "tavelin/captions/speech_model_lock.h"
#include "tavelin/captions/speech_models.h"

namespace tavelin::app {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The first window until the editor's own view takes its place.
struct Welcome {
    std::vector<fs::path> opened;
    ui::AnyElement render(ui::Window&, ui::Ctx<Welcome>&) {
        using namespace ui;
        return div()
            .size(full())
            .center()
            .bg(Color::rgb(0x111114))
            .text_color(Color::rgb(0xf2f2f5))
            .child(div().w(px(240)).h(px(48)).center().child(text("Tavelin")));
    }
    void open_path(const fs::path& p) { opened.push_back(p); }
};

std::optional<ui::Rect> primary_display() {
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return std::nullopt;
    QRect g = s->geometry();
    return ui::Rect{float(g.x()), float(g.y()), float(g.width()), float(g.height())};
}

void make_bindings(ui::App& app) {
    std::vector<ui::Binding> bindings;
    if (auto b = ui::Binding::make("secondary-q", Quit{})) bindings.push_back(std::move(*b));
    app.bind(std::move(bindings));
}

}  // namespace

void rebind_keys(ui::App& app) {
    app.clear_bindings();
    make_bindings(app);
}

void register_actions_and_bindings(ui::App& app) {
    rebind_keys(app);
    app.on_action<Quit>([](const Quit&, ui::App& a) { a.quit(); });
}

void launch_app(ui::App& app, core::Receiver<fs::path> files) {
    register_actions_and_bindings(app);
    // A transcription still running at quit gets a short while to stop.
    app.on_quit([](ui::App&) { captions::shut_down_speech(10s); });
    captions::check_speech_gpu_markers(captions::model_dir());

    const char* asked = std::getenv("BREVEL_WINDOW");
    WindowPlace place = compute_window_place(
        primary_display(), asked ? std::optional<std::string_view>(asked) : std::nullopt);
    ui::WindowOptions options;
    options.title = "Tavelin";
    options.app_id = "tavelin";
    options.size = place.size;
    options.origin = place.origin;
    options.min_size = kMinWindowSize;

    auto view = app.make<Welcome>();
    auto window =
        app.open_window(options, [view](ui::Window&, ui::App& a) { return ui::view_of(a, view); });
    if (!window) {
        handle_panic("open window", window.error().message);
        std::_Exit(1);
    }

    // Paths sent before the window existed wait in the channel; they are opened one by one,
    // in order, until no sender is left or the view is gone.
    auto receiver = std::make_shared<core::Receiver<fs::path>>(std::move(files));
    auto task = std::make_shared<ui::TaskHandle>();
    ui::Weak<Welcome> weak = view.weak();
    ui::App* a = &app;
    *task = app.every(20ms, [a, weak, receiver, task] {
        while (auto path = receiver->try_recv()) {
            if (!weak.update(*a, [&](Welcome& w, ui::Ctx<Welcome>&) { w.open_path(*path); })) {
                task->cancel();
                return;
            }
        }
        if (receiver->disconnected()) task->cancel();
    });
    if (auto* w = window->get()) w->activate();
}

}  // namespace tavelin::app
