// The Captions drawer holding 3,000 captions (the two-hour project's captions): one frame
// of the editor with the drawer open, against plain QPainter drawing the same rows (the hover
// box, the time label and the words) where the frame laid them out.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "brevel/brevel.h"
#include "brevel/open_tool.h"
#include "frame_clock.h"
#include "library/captions_panel.h"
#include "shell/icon_assets.h"
#include "shell/theme.h"
#include "tavelin_test/support.h"
#include "two_hour_project.h"

namespace {

using namespace tavelin;

// Both benchmarks share one hidden 1440x900 editor window, built on first use with the project
// loaded and the Captions drawer open. The first redraws that window and stores the times of its
// stages; the second asks the window where the drawer and its rows lie, then paints the same boxes
// and words by hand. Samples gather by label in a shared map, and main prints their medians after
// the benchmarks have run.
constexpr std::size_t kRows = 3000;

// Members are destroyed in reverse order, so the folder given to the editor as its data directory
// is the last to go, after the view and the app.
struct Fixture {
    tavelin::test::TempDir dir;
    ui::App app;
    ui::Entity<app::Brevel> view;
    ui::Window* window = nullptr;
    QImage target;
    Fixture() {
        app.set_asset_source(app::icon_assets());
        // Answers the start-up settings from fixed values instead of the real environment; a name
        // not listed here reads as unset, so the user's own settings do not alter the measurement.
        app::StartupEnv env = app::StartupEnv::from([&](const char* name) {
            std::optional<std::string> v;
            if (std::string_view(name) == "BREVEL_SCREEN") v = "editor";
            if (std::string_view(name) == "BREVEL_DATA_DIR") v = (dir.path() / "P").string();
            if (std::string_view(name) == "BREVEL_NO_WELCOME") v = "1";
            return v;
        });
        env.no_sound = true;
        view = app::Brevel::create_with(app, nullptr, std::move(env));
        view.update(app, [](app::Brevel& b, ui::Ctx<app::Brevel>&) {
            b.open_project(bench::two_hour_project());
            b.open_tool = static_cast<std::uint8_t>(app::OpenTool::Captions);
            // One row highlighted, as while the playhead sits inside a caption.
            b.playhead = 3.0;
        });
        ui::WindowOptions o;
        o.size = {1440, 900};
        o.show = false;
        auto v = view;
        window =
            app.open_window(o, [v](ui::Window&, ui::App& a) { return ui::view_of(a, v); })->get();
        // Both benchmarks look up element bounds before they time anything, so the window has to
        // be laid out by the time the fixture is ready.
        window->draw_into(target);
        window->refresh();
        window->draw_into(target);
    }
    std::optional<ui::Rect> at(const std::string& id) const { return window->element_bounds(id); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The labels are the link to main's table: a label written differently there would create an empty
// list instead of finding the samples.
std::map<std::string, std::vector<double>> g_samples;

using tavelin::bench::end_timed_frame;
using tavelin::bench::median;
using tavelin::bench::thread_cpu_ms;

// Counts the captions in the project, not the rows on screen.
std::size_t caption_rows() {
    return app::caption_list_entries(fixture().view.read().project).size();
}

void BM_CaptionsDrawerFrame(benchmark::State& state) {
    auto& f = fixture();
    // The list builds only the rows in view, so the first stands for all of them.
    if (caption_rows() < kRows || !f.at("caption-row-0"))
        return state.SkipWithError("the drawer did not lay out its caption rows");
    // The callback stores one sample per label for each frame it is told about; prepaint and paint
    // are added together to give a single stage.
    tavelin::bench::time_window_frames(
        state, *f.window, f.target, [](const auto& t, double ms, double cpu) {
            g_samples["drawer frame"].push_back(ms);
            g_samples["drawer frame cpu"].push_back(cpu);
            g_samples["render+layout"].push_back(t.render_layout_ms);
            g_samples["prepaint+paint"].push_back(t.prepaint_ms + t.paint_ms);
        });
    state.counters["rows"] = double(caption_rows());
}
BENCHMARK(BM_CaptionsDrawerFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// The peer: the drawer's panel and every caption row the frame showed inside the drawer, each
// a rounded box with its time label and its words, drawn straight.
void BM_PlainQPainter(benchmark::State& state) {
    auto& f = fixture();
    const auto drawer = f.at("drawer");
    if (!drawer) return state.SkipWithError("no drawer on screen");
    // Holds text already converted to QString, so the timed loop pays for drawing and not for
    // building labels.
    struct Row {
        QRectF box;
        QString time;
        QString words;
        bool lit = false;
    };
    std::vector<Row> shown;
    const auto entries = app::caption_list_entries(f.view.read().project);
    const double playhead = f.view.read().playhead;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Rows are looked up by their index in the list, and the first one without bounds ends the
        // scan. This relies on the list standing at its top, with row 0 laid out.
        const auto r = f.at("caption-row-" + std::to_string(i));
        // The rows run down the drawer in order: past its bottom none is seen.
        if (!r || r->y > drawer->y + drawer->h) break;
        // Skips rows wholly above the drawer; a row partly in view is kept and cut by the clip
        // when painted.
        if (r->y + r->h < drawer->y) continue;
        const auto& e = entries[i];
        // The start is included and the end is not: with the playhead at 3.0, a caption from 3.0
        // to 4.0 is lit and one from 2.0 to 3.0 is not, so two captions that touch are never lit
        // together.
        shown.push_back({QRectF(r->x, r->y, r->w, r->h),
                         QString::fromStdString(app::caption_time_label(e.start) + " \u2013 " +
                                                app::caption_time_label(e.end)),
                         QString::fromStdString(e.text), e.start <= playhead && playhead < e.end});
    }
    // As large as the window, so the bounds taken from it can be used unchanged.
    QImage img(1440, 900, QImage::Format_ARGB32_Premultiplied);
    QFont time_font("Inter");
    time_font.setPixelSize(11);
    QFont words_font("Inter");
    words_font.setPixelSize(12);
    const QColor panel = QColor::fromRgb(app::palette::panel);
    const QColor dim = QColor::fromRgb(app::palette::text_dim);
    const QColor text = QColor::fromRgb(app::palette::text_bright);
    QColor lit = QColor::fromRgb(app::palette::accent);
    // 0x24 is 36 of 255, about 14% opaque, so the panel shows through the highlight.
    lit.setAlpha(0x24);
    for (auto _ : state) {
        // Both clocks start before the painter exists, so its setup counts as part of the frame.
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = thread_cpu_ms();
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(QRectF(drawer->x, drawer->y, drawer->w, drawer->h), panel);
        p.setClipRect(QRectF(drawer->x, drawer->y, drawer->w, drawer->h));
        for (const Row& r : shown) {
            if (r.lit) {
                QPainterPath path;
                path.addRoundedRect(r.box, 4, 4);
                p.fillPath(path, lit);
            }
            // For a box at x = 100 that is 300 wide, the inner area runs from 106 to 394: the time
            // label gets 106 to 190, and the words start at 196, which leaves a gap of 6.
            const QRectF inner = r.box.adjusted(6, 3, -6, -3);
            p.setFont(time_font);
            p.setPen(dim);
            p.drawText(QRectF(inner.x(), inner.y(), 84, inner.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, r.time);
            p.setFont(words_font);
            p.setPen(text);
            p.drawText(inner.adjusted(90, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, r.words);
        }
        // Finishes the painting before the frame's time is taken.
        p.end();
        end_timed_frame(state, g_samples, "plain QPainter", t0, c0);
    }
    // Just the visible rows, unlike the "rows" counter of the other benchmark, which covers the
    // whole list.
    state.counters["rows drawn"] = double(shown.size());
}
BENCHMARK(BM_PlainQPainter)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1);

}  // namespace

int main(int argc, char** argv) {
    tavelin::bench::run_offscreen(argc, argv);
    std::printf("\nmedian ms, Captions drawer with %zu caption rows, window 1440x900:\n", kRows);
    for (const char* k : {"drawer frame", "render+layout", "prepaint+paint", "plain QPainter",
                          "drawer frame cpu", "plain QPainter cpu"})
        std::printf("  %-20s %8.3f\n", k, median(g_samples[k]));
    const double peer = median(g_samples["plain QPainter"]);
    // Without samples from the plain drawing there is nothing to divide by.
    if (peer > 0)
        std::printf("  drawer frame / plain QPainter = %.2fx\n",
                    median(g_samples["drawer frame"]) / peer);
    return 0;
}
