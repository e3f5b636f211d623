// One drag step of a clip on a long timeline: 2,000 clips over 6 tracks, every strip frame
// cached. A step copies the project, runs the move rule, renders the editor, lays it out and
// paints it. The peer is plain QPainter drawing the same visible clip boxes, picture tiles
// and labels straight into the same size of picture, in the same run.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <vector>

#include "brevel/brevel.h"
#include "brevel/timeline.h"
#include "brevel/timeline_state.h"
#include "editor_window.h"
#include "engine/state.h"
#include "ui/ui.h"

namespace {

using namespace tavelin;
using app::Brevel;

constexpr int kClips = 2000;
constexpr int kTracks = 6;
// A half-second gap follows each clip. Over 6 tracks, 2,000 clips make columns 0 to 333, the last
// starting at 333 × 3.5 = 1165.5 s.
constexpr double kLength = 3.0, kPitch = 3.5;

std::shared_ptr<const ui::Picture> picture(int w, int h, std::uint8_t shade) {
    auto p = std::make_shared<ui::Picture>();
    p->id = ui::next_picture_id();
    p->width = w;
    p->height = h;
    p->bytes.assign(static_cast<std::size_t>(w) * h * 4, shade);
    // The fourth byte of each pixel is alpha: set to 255, the grey is opaque.
    for (std::size_t i = 3; i < p->bytes.size(); i += 4) p->bytes[i] = 255;
    return p;
}

core::Project long_project() {
    core::Project p = core::new_project("Bench");
    p.settings.magnetic = false;
    // The new project's own tracks go, so indexes 0 to 3 are video, 4 and 5 audio, and the row
    // numbers used below hold.
    p.tracks.clear();
    for (int t = 0; t < kTracks; ++t)
        p.tracks.push_back(
            core::Track::create(t < 4 ? core::TrackKind::Video : core::TrackKind::Audio,
                                "Track " + std::to_string(t + 1)));
    core::Asset a;
    a.id = "asset";
    a.name = "interview.mp4";
    a.kind = core::AssetKind::Video;
    a.duration = 6000;
    a.has_audio = true;
    p.assets.emplace(a.id, a);
    for (int i = 0; i < kClips; ++i) {
        core::MediaClip c;
        c.id = "clip" + std::to_string(10000 + i);
        c.track_id = p.tracks[i % kTracks].id;
        c.asset_id = a.id;
        // Whole-number division gives the column: clip 25 is on track 25 % 6 = 1 and starts at 4 ×
        // 3.5 = 14 s.
        c.start = (i / kTracks) * kPitch;
        c.duration = kLength;
        c.source_in = i * 2.0;
        p.clips.emplace(c.id, core::Clip(c));
    }
    return p;
}

struct Fixture : bench::EditorWindow {
    float press_x = 0, press_y = 0;

    Fixture()
        : EditorWindow([](Brevel& b) {
              b.project = long_project();
              b.timeline->fit_timeline_pending = false;
              // At 28 pixels a second a clip is 84 pixels wide and the next starts 98 pixels after
              // it. The 56-pixel ruler step in BM_PlainQPainter relies on this scale.
              b.timeline->pixels_per_second = 28.0f;
              b.playhead = 0.0;
              b.previews->thumbnail_cache["asset"] = picture(96, 54, 90);
              for (int k = 0; k < 48; ++k)
                  b.previews->thumbnail_cache["strip:asset:" + std::to_string(k)] =
                      picture(96, 54, 40 + k);
              auto peaks = std::make_shared<std::vector<float>>(6000 * 20);
              for (std::size_t i = 0; i < peaks->size(); ++i) (*peaks)[i] = (i % 17) / 17.0f;
              b.previews->waveform_cache["asset"] = peaks;
          }) {
        // A press on a clip of the second row, in view.
        view.update(app, [&](Brevel& b, ui::Ctx<Brevel>&) {
            const std::string id = "clip" + std::to_string(10000 + 4 * kTracks + 1);
            const auto& c = b.project.clips.at(id);
            // The press lies 1 s into the clip, and move(1.0) below carries the same offset;
            // change both together.
            press_x = time_x(b, c.start() + 1.0);
            // Down from the timeline's top: 24 to the rows' area, 6 of margin, a 60-pixel first
            // row, a 6-pixel gap, then 30 into the second row. BM_PlainQPainter lays its rows out
            // by the same sums.
            press_y = b.timeline->timeline_top + 24 + 6 + 60 + 6 + 30;
            // The drag begun here stays open for the whole run; each BM_DragStep round moves it
            // on.
            b.begin_clip_drag(id, app::ClipDragKind::move(1.0), press_x, press_y);
        });
    }
};

// Built at the first call, from inside a benchmark, because its window needs the QGuiApplication
// that main makes first. Both benchmarks share it.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Samples by name, read in main at the end. The library may call a benchmark several times to
// reach its MinTime, and the samples of all those calls pile up here.
std::map<std::string, std::vector<double>> g_samples;

// Takes a copy, so sorting leaves the caller's samples in order. An even count gives the upper
// middle value, 3 for {1, 2, 3, 4}; no samples give 0.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

using Clock = std::chrono::steady_clock;
double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The process's CPU time in ms: on a loaded machine it shows the work apart from the waiting.
double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void BM_DragStep(benchmark::State& state) {
    auto& f = fixture();
    int i = 0;
    for (auto _ : state) {
        // Offsets of 10 to 127 pixels in steps of 3, counted from the press and not from the last
        // position, so no drift builds up. Each differs from the one before, so the pointer has
        // moved in every step.
        const float dx = static_cast<float>(10 + (i++ % 40) * 3);
        const auto t0 = Clock::now();
        const double c0 = cpu_ms();
        f.view.update(f.app, [&](Brevel& b, ui::Ctx<Brevel>& cx) {
            drag_timeline(b, f.press_x + dx, f.press_y);
            cx.notify();
        });
        const double step = ms_since(t0);
        f.redraw();
        const double all = ms_since(t0);
        g_samples["drag step CPU"].push_back(cpu_ms() - c0);
        const auto& timing = f.window->last_frame_timing();
        g_samples["move rule"].push_back(step);
        g_samples["render+layout"].push_back(timing.render_layout_ms);
        g_samples["prepaint"].push_back(timing.prepaint_ms);
        g_samples["paint"].push_back(timing.paint_ms);
        double area = 0;
        for (const auto& r : timing.painted) area += r.w * r.h;
        g_samples["painted px"].push_back(area);
        g_samples["whole"].push_back(timing.whole ? 1 : 0);
        g_samples["drag step"].push_back(all);
        // SetIterationTime takes seconds and counts only with UseManualTime: 6 ms goes in as
        // 0.006.
        state.SetIterationTime(all / 1000);
        // Queued Qt events run once the clocks have been read, so their time isn't in the step.
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_DragStep)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// The visible clips as boxes with picture tiles and a label, and the ruler's labels.
void BM_PlainQPainter(benchmark::State& state) {
    auto& f = fixture();
    struct Visible {
        QRectF box;
        QString label;
    };
    std::vector<Visible> visible;
    QImage tile(96, 54, QImage::Format_ARGB32_Premultiplied);
    tile.fill(QColor(60, 60, 60));
    float area_top = 0, left = 0;
    // The boxes are gathered once, before the loop, so the peer's time is drawing alone.
    f.view.update(f.app, [&](Brevel& b, ui::Ctx<Brevel>&) {
        area_top = b.timeline->timeline_top + 24;
        left = b.timeline->timeline_left + track_header_width(b);
        for (std::size_t t = 0; t < b.project.tracks.size(); ++t) {
            const float row_h = row_height(b, b.project.tracks[t].kind);
            float y = area_top;
            for (std::size_t k = 0; k < t; ++k) y += row_height(b, b.project.tracks[k].kind) + 6;
            y += 6;
            for (const auto* c : b.project.clips_of_track(b.project.tracks[t].id)) {
                const float x = time_x(b, c->start());
                const float w =
                    static_cast<float>(c->duration()) * b.timeline->pixels_per_second - 2;
                if (x > 1440 + 40 || x + w < left - 40) continue;
                visible.push_back(
                    {QRectF(x, y, w, row_h), QString::fromStdString("interview.mp4")});
            }
        }
    });
    for (auto _ : state) {
        const auto t0 = Clock::now();
        f.target.fill(QColor(0x15, 0x17, 0x1B));
        QPainter p(&f.target);
        p.setRenderHint(QPainter::Antialiasing);
        p.setClipRect(QRectF(left, area_top, 1440 - left, 900 - area_top));
        for (const auto& v : visible) {
            QPainterPath path;
            path.addRoundedRect(v.box, 6, 6);
            p.fillPath(path, QColor(0x2C, 0x3F, 0x63));
            p.save();
            // IntersectClip keeps the rows' area clip as well; a replacing clip would let a box
            // that reaches left of `left` paint over the track headers. restore() then brings the
            // area clip back.
            p.setClipPath(path, Qt::IntersectClip);
            // A 96 × 54 tile scaled to a 60-pixel row is 106.7 wide, so an 82-pixel box takes one.
            for (float x = 0; x < v.box.width(); x += 106.7f)
                p.drawImage(QRectF(v.box.x() + x, v.box.y(), 106.7, v.box.height()), tile);
            p.restore();
            p.setPen(QColor(0xEC, 0xEE, 0xF3));
            p.drawText(v.box.adjusted(8, 3, -6, 0), Qt::AlignLeft | Qt::AlignTop, v.label);
        }
        // The ruler's labels lie above `area_top`, outside the clip. 56 pixels are 2 s at this
        // scale, hence the label t * 2.
        p.setClipping(false);
        for (int t = 0; t < 30; ++t)
            p.drawText(QPointF(left + 12 + t * 56, area_top - 8), QString::number(t * 2));
        p.end();
        const double ms = ms_since(t0);
        g_samples["plain QPainter"].push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    // One value, assigned rather than added, so repeated calls don't pile up and its median is the
    // count itself.
    g_samples["visible clips"] = {static_cast<double>(visible.size())};
}
BENCHMARK(BM_PlainQPainter)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1);

}  // namespace

int main(int argc, char** argv) {
    // Qt reads this when the application object is built, so it must be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%d clips on %d tracks, %.0f of them in view, 1440x900; median ms:\n", kClips,
                kTracks, median(g_samples["visible clips"]));
    // A name with no samples, as when a filter leaves a benchmark out, prints as 0.
    for (const char* k : {"move rule", "render+layout", "prepaint", "paint", "painted px", "whole",
                          "drag step", "drag step CPU", "plain QPainter"})
        std::printf("  %-16s %8.3f\n", k, median(g_samples[k]));
    const double peer = median(g_samples["plain QPainter"]);
    if (peer > 0)
        std::printf("  drag step / plain QPainter = %.1fx (target <= 10); a step %s 8 ms\n",
                    median(g_samples["drag step"]) / peer,
                    median(g_samples["drag step"]) <= 8.0 ? "fits in" : "does not fit in");
    std::printf("  on CPU time a step %s 8 ms\n",
                median(g_samples["drag step CPU"]) <= 8.0 ? "fits in" : "does not fit in");
    return 0;
}
