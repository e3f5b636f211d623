// The widget gallery in a real window: once it has drawn, the screen under the window is
// grabbed and compared with the gallery picture the offscreen test wrote.
//   tavelin_gallery_screen REFERENCE.png GRAB.png
// Exits 0 when they match (per channel within 8, a few anti-aliased pixels aside), 1 when not.
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWindow>
#include <cstdio>

#include "shell/icon_assets.h"
#include "ui/ui.h"
#include "widget_gallery.h"

namespace {

using namespace tavelin;

struct GalleryView {
    ui::ScrollHandle scroll;
    ui::AnyElement render(ui::Window&, ui::Ctx<GalleryView>&) { return app::gallery::view(scroll); }
};

// Pixels whose channels differ by more than 8.
long differing(const QImage& a, const QImage& b) {
    long bad = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > 8 || std::abs(p.green() - q.green()) > 8 ||
                std::abs(p.blue() - q.blue()) > 8)
                ++bad;
        }
    return bad;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: tavelin_gallery_screen REFERENCE.png GRAB.png\n");
        return 2;
    }
    QGuiApplication qapp(argc, argv);
    const QImage reference =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    if (reference.isNull()) {
        std::fprintf(stderr, "no reference picture at %s\n", argv[1]);
        return 2;
    }
    const QString grab_path = QString::fromLocal8Bit(argv[2]);
    ui::App app;
    app.set_asset_source(app::icon_assets());
    auto view = app.make<GalleryView>();
    int code = 1;
    ui::TaskHandle poll, deadline;
    app.run([&](ui::App& a) {
        ui::WindowOptions o;
        o.title = "Tavelin gallery";
        o.origin = ui::Point{0, 0};
        o.size = app::gallery::kSize;
        o.resizable = false;
        auto h =
            a.open_window(o, [view](ui::Window&, ui::App& ap) { return ui::view_of(ap, view); });
        if (!h) {
            std::fprintf(stderr, "%s\n", h.error().message.c_str());
            a.quit();
            return;
        }
        // Nothing under the pointer: the gallery shows its resting states.
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
        ui::WindowHandle handle = *h;
        poll = a.every(std::chrono::milliseconds(100), [&, handle] {
            ui::Window* w = handle.get();
            if (!w || w->frames() < 1) return;
            // The scrollbar thumb reads the list's range from the frame before.
            if (w->frames() < 3) {
                w->refresh();
                return;
            }
            const QPoint origin = w->qwindow()->mapToGlobal(QPoint(0, 0));
            QImage grab =
                QGuiApplication::primaryScreen()
                    ->grabWindow(0, origin.x(), origin.y(), reference.width(), reference.height())
                    .toImage()
                    .convertToFormat(QImage::Format_RGB32);
            if (grab.size() != reference.size()) return;
            const long bad = differing(grab, reference);
            // A handful of edge pixels may round the other way on screen.
            if (bad <= reference.width() * reference.height() / 2000) {
                grab.save(grab_path);
                std::printf("match: %ld pixels differ\n", bad);
                code = 0;
                a.quit();
            }
        });
        deadline = a.after(std::chrono::seconds(20), [&] {
            ui::Window* w = handle.get();
            if (w) {
                const QPoint origin = w->qwindow()->mapToGlobal(QPoint(0, 0));
                QImage grab = QGuiApplication::primaryScreen()
                                  ->grabWindow(0, origin.x(), origin.y(), reference.width(),
                                               reference.height())
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
                grab.save(grab_path);
                std::fprintf(stderr, "no match: %ld pixels differ\n",
                             grab.size() == reference.size() ? differing(grab, reference) : -1L);
            }
            a.quit();
        });
    });
    return code;
}
