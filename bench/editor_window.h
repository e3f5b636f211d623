#pragma once
// The editor on a hidden 1440x900 window with a project of the benchmark's, drawn twice so
// that every measured frame comes after the first layout and the zoom fit.
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWindow>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "brevel/brevel.h"
#include "tavelin_test/support.h"
#include "ui/ui.h"

namespace tavelin::bench {

// The editor on its own data folder, without sound.
inline app::StartupEnv editor_env(const std::string& data) {
    app::StartupEnv env =
        app::StartupEnv::from([data](const char* n) -> std::optional<std::string> {
            if (std::string_view(n) == "BREVEL_DATA_DIR") return data;
            if (std::string_view(n) == "BREVEL_SCREEN") return std::string("editor");
            return std::nullopt;
        });
    env.no_sound = true;
    return env;
}

struct EditorWindow {
    tavelin::test::TempDir dir;
    ui::App app;
    ui::Entity<app::Brevel> view;
    ui::Window* window = nullptr;
    QImage target;

    // `setup` fills the view (project, playhead, caches) before the window opens.
    explicit EditorWindow(const std::function<void(app::Brevel&)>& setup) {
        const std::string data = (dir.path() / "Projects").string();
        view = app::Brevel::create_with(app, nullptr, editor_env(data));
        view.update(app, [&](app::Brevel& b, ui::Ctx<app::Brevel>&) { setup(b); });
        ui::WindowOptions o;
        o.size = {1440, 900};
        o.show = false;
        auto v = view;
        window =
            app.open_window(o, [v](ui::Window&, ui::App& a) { return ui::view_of(a, v); })->get();
        draw();
        draw();
    }

    // The next frame, painted into `target`.
    void draw() { window->draw_into(target); }
    void redraw() {
        window->refresh();
        draw();
    }

    // Pointer events sent straight to the window, as the window system hands them over.
    void move(QPointF p, Qt::MouseButtons held = Qt::NoButton) {
        send(QEvent::MouseMove, p, Qt::NoButton, held);
    }
    void press(QPointF p) { send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }
    void release(QPointF p) { send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
    void send(QEvent::Type type, QPointF p, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, p, p, button, held, {});
        QCoreApplication::sendEvent(window->qwindow(), &e);
    }
};

}  // namespace tavelin::bench
