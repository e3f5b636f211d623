// Pointer moves over the editor: 10,000 with nothing in progress, 10,000 while a clip is
// dragged and 1,000 along an inspector slider of a keyframed clip (each move followed by the
// frame it asks for), beside a bare Qt window that gets the same mouse events in the same run.
// Idle moves must render nothing and stay within 2x the bare window; a drag move (its frame
// included) must fit in 8 ms.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include "brevel/brevel.h"
#include "brevel/timeline.h"
#include "brevel/timeline_state.h"
#include "editor_window.h"
#include "ui/ui.h"

namespace {

using namespace tavelin;
using app::Brevel;
using Clock = std::chrono::steady_clock;

constexpr int kMoves = 10000;
constexpr int kSliderMoves = 1000;

// Clips A (0..3 s) and B (5..8 s) on the main track of a new project, magnet off.
core::Project two_clips() {
    core::Project p = core::new_project("Bench");
    p.settings.magnetic = false;
    core::Asset a;
    a.id = "asset";
    a.name = "a.mp4";
    a.src = "/nowhere/a.mp4";
    a.duration = 100;
    p.assets.emplace(a.id, a);
    const std::string main = *p.main_track_id();
    for (auto [id, start] : {std::pair{"A", 0.0}, std::pair{"B", 5.0}}) {
        core::MediaClip c;
        c.id = id;
        c.track_id = main;
        c.asset_id = a.id;
        c.start = start;
        c.duration = 3.0;
        p.clips.emplace(c.id, core::Clip(c));
    }
    return p;
}

// A window that only counts what reaches it.
class BareWindow : public QWindow {
public:
    long moves = 0;

protected:
    void mouseMoveEvent(QMouseEvent* e) override {
        moves += e->position().x() > -1e9 ? 1 : 0;
        e->accept();
    }
};

void move(QWindow* w, QPointF p, Qt::MouseButtons held) {
    QMouseEvent e(QEvent::MouseMove, p, p, Qt::NoButton, held, {});
    QCoreApplication::sendEvent(w, &e);
}

double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// This thread's CPU time in ms: on a loaded machine it leaves out the waits for a core.
double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The pointer's path: a sweep over the middle of the window, away from the timeline.
QPointF idle_point(int i) {
    return QPointF(300 + (i % 400), 120 + (i / 400) % 200);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication qapp(argc, argv);

    bench::EditorWindow f([](Brevel& b) {
        b.project = two_clips();
        b.playhead = 0.0;
    });
    ui::Window* w = f.window;

    BareWindow bare;
    bare.resize(1440, 900);

    // Idle: the editor and the bare window, interleaved in rounds so load hits both alike.
    double editor_idle = 0, bare_idle = 0, editor_idle_cpu = 0, bare_idle_cpu = 0;
    int renders = 0;
    for (int round = 0; round < 10; ++round) {
        auto t0 = Clock::now();
        double c0 = cpu_ms();
        for (int i = 0; i < kMoves / 10; ++i) f.move(idle_point(i));
        editor_idle += ms_since(t0);
        editor_idle_cpu += cpu_ms() - c0;
        f.draw();
        renders += w->last_frame_timing().rendered ? 1 : 0;
        t0 = Clock::now();
        c0 = cpu_ms();
        for (int i = 0; i < kMoves / 10; ++i) move(&bare, idle_point(i), Qt::NoButton);
        bare_idle += ms_since(t0);
        bare_idle_cpu += cpu_ms() - c0;
    }

    // A drag of B, pressed where a user would: each move, then the frame it asks for.
    const ui::Rect face = w->element_bounds("clip-B").value_or(ui::Rect{});
    const float px = face.x + face.w / 2, py = face.y + face.h / 2;
    f.press(QPointF(px, py));
    std::vector<double> steps;
    steps.reserve(kMoves);
    double bare_drag = 0;
    for (int i = 0; i < kMoves; ++i) {
        const QPointF p(px + 10 + (i % 300), py);
        auto t0 = Clock::now();
        f.move(p, Qt::LeftButton);
        f.draw();
        steps.push_back(ms_since(t0));
        t0 = Clock::now();
        move(&bare, p, Qt::LeftButton);
        bare_drag += ms_since(t0);
        if (i % 500 == 0) QCoreApplication::processEvents();
    }
    bool dragged = false;
    f.view.update(f.app, [&](Brevel& b, ui::Ctx<Brevel>&) {
        dragged = b.timeline->clip_press && b.timeline->clip_press->moved;
        cancel_clip_press(b);
    });

    // The Size slider of clip A in the inspector, A holding scale and x keyframes.
    bench::EditorWindow insp([](Brevel& b) {
        b.project = two_clips();
        b.playhead = 1.0;
        b.advanced_mode = true;
        core::Clip& a = b.project.clips.at("A");
        for (double t : {0.0, 1.0, 2.0, 3.0}) {
            a.set_keyframe("scale", t, 1.0 + t * 0.2);
            a.set_keyframe("x", t, 0.5 - t * 0.05);
        }
        b.select_clip("A");
    });
    const ui::Rect bar = insp.window->element_bounds("slider-zoom").value_or(ui::Rect{});
    const float sy = bar.y + bar.h / 2;
    insp.press(QPointF(bar.x + 2, sy));
    double slider_total = 0, bare_slider = 0;
    for (int i = 0; i < kSliderMoves; ++i) {
        const QPointF p(bar.x + 2 + float(i % 200) * std::max(bar.w - 4, 1.0f) / 200, sy);
        auto t0 = Clock::now();
        insp.move(p, Qt::LeftButton);
        insp.draw();
        slider_total += ms_since(t0);
        t0 = Clock::now();
        move(&bare, p, Qt::LeftButton);
        bare_slider += ms_since(t0);
    }
    insp.release(QPointF(bar.x + 2, sy));
    std::size_t slider_steps = 0;
    insp.view.update(insp.app,
                     [&](Brevel& b, ui::Ctx<Brevel>&) { slider_steps = b.undo_stack.size(); });

    std::sort(steps.begin(), steps.end());
    double drag_total = 0;
    for (double s : steps) drag_total += s;
    const double median = steps[steps.size() / 2];
    const double p99 = steps[steps.size() * 99 / 100];
    std::printf("%d pointer moves each, 1440x900 editor, two clips, offscreen:\n", kMoves);
    std::printf("  idle:  editor %.2f ms, bare window %.2f ms, frames rendered %d\n", editor_idle,
                bare_idle, renders);
    std::printf("  idle editor / bare window = %.2f (target <= 2), CPU time %.2f; %s\n",
                editor_idle / bare_idle, editor_idle_cpu / bare_idle_cpu,
                renders == 0 ? "nothing rendered" : "RENDERED");
    std::printf("  drag:  editor %.2f ms with frames, bare window %.2f ms; clip moved: %s\n",
                drag_total, bare_drag, dragged ? "yes" : "no");
    std::printf("  drag editor / bare window = %.1f\n", drag_total / bare_drag);
    std::printf("  drag move with its frame: median %.3f ms, p99 %.3f ms; %s 8 ms\n", median, p99,
                p99 <= 8.0 ? "fits in" : "does not fit in");
    std::printf(
        "  inspector slider, %d moves with frames: editor %.2f ms (%.3f ms a move), bare "
        "window %.2f ms; undo steps %zu\n",
        kSliderMoves, slider_total, slider_total / kSliderMoves, bare_slider, slider_steps);
    std::printf("  slider drag editor / bare window = %.1f\n", slider_total / bare_slider);
    return 0;
}
