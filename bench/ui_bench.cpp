// A 1440x900 window of 5,000 elements (rows of an icon, texts and boxes in one scroll area):
// milliseconds per frame for render + layout, for paint, and for a hover change that repaints
// without a new render. The peer is plain QPainter drawing the same visible rows directly,
// the floor any layer over it pays.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "frame_clock.h"
#include "ui/ui.h"

namespace {

using namespace tavelin::ui;

// Serves one icon from memory, so the benchmark reads no icon files; other paths give an empty
// result.
class Assets : public AssetSource {
public:
    std::vector<uint8_t> load(std::string_view path) const override {
        if (path != "icons/clip.svg") return {};
        std::string s =
            R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><path d="M2 3h12v10H2z" )"
            R"(fill="none" stroke="#000" stroke-width="1.5"/></svg>)";
        return {s.begin(), s.end()};
    }
    std::vector<std::string> list(std::string_view) const override { return {"icons/clip.svg"}; }
};

constexpr int kRows = 1000;  // five elements each

struct Rows {
    // Builds the tree for all the rows on each call, not just those in view: 1,000 rows of 28 px
    // are 28,000 px of content in a 900 px window.
    AnyElement render(Window&, Ctx<Rows>&) {
        Box list = div().id("list").col().flex1().scroll_y();
        for (int i = 0; i < kRows; ++i) {
            // The id comes from the row's index, so a row keeps it from one render to the next.
            // The 28 px height is also used as a bare number in the hover benchmark and the
            // QPainter peer; change them together.
            list.child(div()
                           .id(ElementId("row", static_cast<uint64_t>(i)))
                           .row()
                           .items(Align::Center)
                           .gap(px(8))
                           .h(px(28))
                           .px_(px(12))
                           .hover({.bg = Color::rgb(0x252932)})
                           .child(icon("clip", 16, 16))
                           .child(text("Clip " + std::to_string(i) + ".mp4"))
                           .child(div().flex1())
                           .child(div()
                                      .px_(px(6))
                                      .radius(4)
                                      .bg(Color::rgba(0x7c5cff24))
                                      .child(text(std::to_string(i % 60) + " s"))));
        }
        return div()
            .size(full())
            .col()
            .bg(Color::rgb(0x15171b))
            .text_color(Color::rgb(0xeceef3))
            .text_size(13)
            .child(std::move(list));
    }
};

// The app, its one window and the image it draws into, shared by the full-frame and hover
// benchmarks.
struct Fixture {
    App app;
    Window* window = nullptr;
    QImage target;
    Fixture() {
        // Must come before the window is opened and drawn, because the rows ask for their icon.
        app.set_asset_source(std::make_shared<Assets>());
        WindowOptions o;
        o.title = "bench";
        o.size = {1440, 900};
        o.show = false;
        auto view = app.make<Rows>();
        window = app.open_window(o, [view](Window&, App& a) { return view_of(a, view); })->get();
        // One untimed frame, so that first-time work stays out of the samples and the hover
        // benchmark finds a tree already built.
        window->draw_into(target);
    }
};

// Built on the first call from a benchmark, not during static initialisation, and kept until the
// program ends.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Samples in milliseconds by label. The library may call a benchmark function several times to
// settle its iteration count, and the samples of all those calls pile up here. main looks them up
// by the same labels, so a renamed label must change in both places.
std::map<std::string, std::vector<double>> g_samples;

using tavelin::bench::median;
using tavelin::bench::end_timed_frame;
using tavelin::bench::thread_cpu_ms;

void BM_FullFrame(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        // Asks for a new render, so the frame includes render and layout; the hover benchmark
        // leaves this call out on purpose.
        f.window->refresh();
        double c0 = thread_cpu_ms();
        f.window->draw_into(f.target);
        g_samples["full frame cpu"].push_back(thread_cpu_ms() - c0);
        const auto& t = f.window->last_frame_timing();
        g_samples["render+layout"].push_back(t.render_layout_ms);
        g_samples["prepaint+paint"].push_back(t.prepaint_ms + t.paint_ms);
        g_samples["full frame"].push_back(t.render_layout_ms + t.prepaint_ms + t.paint_ms);
        // The library wants seconds while the frame timings are in milliseconds: 8 ms is passed as
        // 0.008.
        state.SetIterationTime((t.render_layout_ms + t.prepaint_ms + t.paint_ms) / 1000);
        // What the event loop does between frames (freeing the previous tree) is not timed.
        QCoreApplication::processEvents();
    }
}
// Manual time makes the library count only what SetIterationTime reports, which is why the event
// processing above stays out of the result.
BENCHMARK(BM_FullFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_HoverRepaint(benchmark::State& state) {
    auto& f = fixture();
    int i = 0;
    for (auto _ : state) {
        // The middle of a row: y runs from 14 to 14 + 28 * 19 = 546 and then starts over. Each
        // step lands on another row, so one row loses its hover colour and another gains it.
        QPointF p(100, 14 + 28 * (i++ % 20));
        QMouseEvent e(QEvent::MouseMove, p, p, Qt::NoButton, Qt::NoButton, {});
        double c0 = thread_cpu_ms();
        // sendEvent delivers at once, without the event queue, so the window has handled the move
        // before it is drawn.
        QCoreApplication::sendEvent(f.window->qwindow(), &e);
        f.window->draw_into(f.target);
        g_samples["hover cpu"].push_back(thread_cpu_ms() - c0);
        const auto& t = f.window->last_frame_timing();
        // A frame that rendered again would have costs that the prepaint and paint sum leaves out,
        // so it is reported as an error rather than as a figure.
        if (t.rendered) state.SkipWithError("hover re-rendered the view");
        g_samples["hover repaint"].push_back(t.prepaint_ms + t.paint_ms);
        state.SetIterationTime((t.prepaint_ms + t.paint_ms) / 1000);
    }
}
BENCHMARK(BM_HoverRepaint)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// The peer: the visible rows drawn straight with QPainter.
void BM_PlainQPainter(benchmark::State& state) {
    // Image and font are made once, outside the timed loop; the size and the 13 px text match the
    // window's.
    QImage img(1440, 900, QImage::Format_ARGB32_Premultiplied);
    QFont font("Inter");
    font.setPixelSize(13);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        double c0 = thread_cpu_ms();
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(img.rect(), QColor(0x15, 0x17, 0x1b));
        p.setFont(font);
        // 900 / 28 is 32 in whole numbers, and one more makes 33: the last row starts at y = 896
        // and is cut off by the image's edge.
        for (int i = 0; i < 900 / 28 + 1; ++i) {
            int y = i * 28;
            p.setPen(QPen(QColor(0xec, 0xee, 0xf3), 1.5));
            p.drawRect(QRectF(14, y + 9, 12, 10));
            p.drawText(QPointF(40, y + 18), QString("Clip %1.mp4").arg(i));
            QPainterPath pill;
            pill.addRoundedRect(QRectF(1380, y + 5, 40, 18), 4, 4);
            p.fillPath(pill, QColor(0x7c, 0x5c, 0xff, 0x24));
            p.drawText(QPointF(1386, y + 18), QString("%1 s").arg(i % 60));
        }
        // Ends the painting before the clocks are read, so the frame's drawing is all inside the
        // measured time.
        p.end();
        end_timed_frame(state, g_samples, "plain QPainter", t0, c0);
    }
}
BENCHMARK(BM_PlainQPainter)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1);

}  // namespace

int main(int argc, char** argv) {
    // Has to come first: the benchmarks it runs fill the samples that the medians below are taken
    // from.
    tavelin::bench::run_offscreen(argc, argv);
    std::printf("\nmedian ms per frame, 1440x900, %d elements:\n", kRows * 5);
    for (const char* k : {"render+layout", "prepaint+paint", "full frame", "hover repaint",
                          "plain QPainter", "full frame cpu", "hover cpu", "plain QPainter cpu"})
        std::printf("  %-16s %8.3f\n", k, median(g_samples[k]));
    // The peer's median is the divisor of both ratios, so they are printed only when it is above
    // zero.
    double peer = median(g_samples["plain QPainter"]);
    if (peer > 0)
        std::printf(
            "  full frame / plain QPainter = %.1fx, hover repaint / plain QPainter = %.1fx\n",
            median(g_samples["full frame"]) / peer, median(g_samples["hover repaint"]) / peer);
    return 0;
}
