// A small window for the end-to-end test of the UI layer: one button that grows with each
// click. Every 50 ms it writes what the element tags published, the click count and where the
// window's content lies on the screen to the file named by its argument, as lines:
//   origin X Y / clicks N / <id> X Y W H
#include <QGuiApplication>
#include <QSaveFile>
#include <QWindow>

#include "ui/ui.h"

namespace {

using namespace tavelin::ui;

// The click count is the window's whole state. The button's width and label are both worked out
// from it on each render, so a test can see a click arrive in the count as well as in the layout.
struct Probe {
    int clicks = 0;
    AnyElement render(Window&, Ctx<Probe>& cx) {
        // The width is 120 + 40 * clicks: 120 at first, 200 after two clicks, while the height
        // stays 40.
        return div()
            .size(full())
            .bg(Color::rgb(0x15171b))
            .center()
            .child(tag(div()
                           .id("button")
                           .w(px(static_cast<float>(120 + 40 * clicks)))
                           .h(px(40))
                           .center()
                           .radius(8)
                           .bg(Color::rgb(0x7c5cff))
                           .hover({.bg = Color::rgb(0x9178ff)})
                           .cursor(Cursor::PointingHand)
                           .on_click(cx.listener<ClickEvent>(
                               [](Probe& p, const ClickEvent&, Window&, Ctx<Probe>& c) {
                                   ++p.clicks;
                                   // Comes after the count has changed, so a render that follows
                                   // reads the new value.
                                   c.notify();
                               }))
                           .child(text("Clicked " + std::to_string(clicks))),
                       "button"));
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: tavelin_ui_probe STATE_FILE\n");
        return 2;
    }
    QGuiApplication qapp(argc, argv);
    QString state_path = QString::fromLocal8Bit(argv[1]);
    // Switched on before the window is opened, so its first frames can already publish.
    ElementTags::instance().set_enabled(true);
    App app;
    auto probe = app.make<Probe>();
    // Both handles live in main because the start-up callback that fills them returns long before
    // the tasks are due. Declared after app, they are destroyed before it.
    TaskHandle writer;
    TaskHandle deadline;
    return app.run([&](App& a) {
        WindowOptions o;
        o.title = "Tavelin probe";
        o.origin = Point{0, 0};
        o.size = {400, 300};
        o.publishes_tags = true;
        auto h = a.open_window(o, [probe](Window&, App& ap) { return view_of(ap, probe); });
        // Returning here leaves both tasks unstarted, so no state file is written when the window
        // cannot open.
        if (!h) {
            fprintf(stderr, "%s\n", h.error().message.c_str());
            a.quit();
            return;
        }
        WindowHandle handle = *h;
        // The captures are copies, since handle is a local of the start-up callback and is gone by
        // the first tick.
        writer = a.every(std::chrono::milliseconds(50), [handle, probe, state_path] {
            // With the window gone the tick is skipped, and the file keeps the last state written.
            Window* w = handle.get();
            if (!w) return;
            // A QWindow's (0, 0) is the corner of its content, inside any title bar and border, so
            // the origin leaves those out.
            QPoint origin = w->qwindow()->mapToGlobal(QPoint(0, 0));
            QString out = QString("origin %1 %2\nclicks %3\nframes %4\n")
                              .arg(origin.x())
                              .arg(origin.y())
                              .arg(probe.read().clicks)
                              .arg(w->frames());
            for (const auto& [id, b] : ElementTags::instance().published()) {
                out += QString("%1 %2 %3 %4 %5\n")
                           .arg(QString::fromStdString(id))
                           .arg(b.whole.x)
                           .arg(b.whole.y)
                           .arg(b.whole.w)
                           .arg(b.whole.h);
            }
            // QSaveFile writes to a temporary file and commit renames it into place, so a test
            // reading at the same moment gets the previous state or the new one, not half of one.
            // If opening fails, the next tick tries again.
            QSaveFile f(state_path);
            if (f.open(QIODevice::WriteOnly)) {
                f.write(out.toUtf8());
                f.commit();
            }
        });
        // Ends the program after a minute even if nobody closes it, so an abandoned test run
        // leaves no window behind.
        deadline = a.after(std::chrono::seconds(60), [&a] { a.quit(); });
    });
}
