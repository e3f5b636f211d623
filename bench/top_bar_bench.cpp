// Two measures of the frame around editing, each against a peer in the same run:
// - Home with 300 recent-project cards at 1440x900 (render, layout and paint of the window)
//   against plain QPainter drawing the same cards' boxes and texts where the frame put them;
// - changing the 2-hour project's shape from 9:16 to 16:9 and back as the editor does (one
//   edit with the clips refitted) against one copy of the project.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

#include "brevel/brevel.h"
#include "brevel/home_commands.h"
#include "frame_clock.h"
#include "quiet_view.h"
#include "shell/icon_assets.h"
#include "shell/theme.h"
#include "tavelin_test/support.h"
#include "two_hour_project.h"

namespace {

using namespace tavelin;
using tavelin::bench::median;
using tavelin::bench::quiet_env;
using tavelin::bench::end_timed_frame;
using tavelin::bench::thread_cpu_ms;

constexpr int kCards = 300;

// Members are destroyed in reverse order: the view's handle goes before the app, and the temporary
// folder, declared first, goes last. Keep that order when adding members.
struct HomeFixture {
    tavelin::test::TempDir dir;
    ui::App app;
    ui::Window* window = nullptr;
    ui::Entity<app::Brevel> view;
    QImage target;
    HomeFixture() {
        app.set_asset_source(app::icon_assets());
        // The lookup answers for one variable only and returns nothing for other names, so
        // settings in the user's own environment do not reach the benchmark through it. The data
        // folder lies inside the temporary one.
        app::StartupEnv env = app::StartupEnv::from([&](const char* name) {
            std::optional<std::string> v;
            if (std::string_view(name) == "BREVEL_DATA_DIR") v = (dir.path() / "P").string();
            return v;
        });
        env.no_sound = true;
        view = app::Brevel::create_with(app, nullptr, std::move(env));
        view.update(app, [](app::Brevel& b, ui::Ctx<app::Brevel>&) {
            // The cards below are the list; the empty folder is not read over them.
            b.home->home_lists_stale = false;
            // Each card is 3600 older than the one before it, so the list runs from newest to
            // oldest, and the durations go from 60 to 359.
            for (int i = 0; i < kCards; ++i) {
                app::ProjectSummary s;
                s.id = "p" + std::to_string(i);
                s.name = "Project " + std::to_string(i);
                s.updated = 1765000000 - i * 3600;
                s.duration = 60.0 + i;
                b.home->recent_projects.push_back(std::move(s));
            }
        });
        ui::WindowOptions o;
        o.size = {1440, 900};
        o.show = false;
        // The callback captures its own copy of the handle, not a pointer to the fixture.
        auto v = view;
        window = app.open_window(o, [v](ui::Window&, ui::App& a) { return ui::view_of(a, v); })
                     ->get();
        // One frame is drawn here, before any timing, so that the elements have been laid out when
        // at() asks for their bounds.
        window->draw_into(target);
    }
    // An id with no known bounds gives a default Rect, not a failure, so a renamed element would
    // quietly change what the QPainter peer draws.
    ui::Rect at(const std::string& id) const {
        return window->element_bounds(id.c_str()).value_or(ui::Rect{});
    }
};

// Built on the first call, which comes after main has made the QGuiApplication; a plain global
// would be built before it. Both Home benchmarks share this one window, and either can run without
// the other.
HomeFixture& home() {
    static HomeFixture f;
    return f;
}

// Milliseconds for each frame, by label. The library may call a benchmark several times while it
// settles the iteration count, and the samples of all those calls gather here; main takes medians
// of them.
std::map<std::string, std::vector<double>> g_samples;

void BM_HomeFrame(benchmark::State& state) {
    auto& f = home();
    tavelin::bench::time_window_frames(state, *f.window, f.target,
                                       [](const auto&, double ms, double cpu) {
                                           g_samples["home frame"].push_back(ms);
                                           g_samples["home frame cpu"].push_back(cpu);
                                       });
}
BENCHMARK(BM_HomeFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// The peer: the side bar, the start cards and every card's cover, name and time, straight.
void BM_HomeQPainter(benchmark::State& state) {
    auto& f = home();
    struct Card {
        QRectF box;
        QString name;
    };
    std::vector<Card> cards;
    // The boxes are read once, before the loop, so the timed part holds painting only and none of
    // the lookups.
    for (int i = 0; i < kCards; ++i) {
        const ui::Rect r = f.at("recent-" + std::to_string(i));
        cards.push_back({QRectF(r.x, r.y, r.w, r.h), QString("Project %1").arg(i)});
    }
    std::vector<QRectF> starts;
    for (const char* id : {"start-short", "start-moments", "start-template", "start-blank"}) {
        const ui::Rect r = f.at(id);
        starts.emplace_back(r.x, r.y, r.w, r.h);
    }
    // fromRgb ignores the alpha byte, so six-digit values such as 0x0E0F12 come out opaque.
    auto colour = [](std::uint32_t hex) { return QColor::fromRgb(hex); };
    QImage img(1440, 900, QImage::Format_ARGB32_Premultiplied);
    QFont font("Inter");
    font.setPixelSize(13);
    for (auto _ : state) {
        // Both clocks start before the painter is made and are read after p.end(), so setting up
        // and finishing the painter count as part of the frame.
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = thread_cpu_ms();
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // The image is reused and starts with undefined pixels; this opaque fill covers all of it,
        // so nothing of the last round shows through.
        p.fillRect(img.rect(), colour(0x0E0F12));
        p.fillRect(QRectF(0, 0, 232, 900), colour(app::palette::panel));
        p.setFont(font);
        p.setPen(colour(app::palette::text_bright));
        for (const QRectF& r : starts) {
            p.setBrush(colour(app::palette::raised));
            p.drawRoundedRect(r, 12, 12);
            p.drawText(r.adjusted(16, 16, -16, -16), Qt::AlignLeft | Qt::TextWordWrap,
                       "Pick a video. We make it vertical, add captions and cut the pauses.");
        }
        for (const Card& c : cards) {
            p.setBrush(colour(app::palette::surface));
            // Offsets from the card's top: the cover takes 0 to 266, the name 272 to 290 and the
            // time 292 to 308. They are fixed numbers, so a change to the card's design has to be
            // repeated here.
            p.drawRoundedRect(QRectF(c.box.x(), c.box.y(), c.box.width(), 266), 10, 10);
            p.drawText(QRectF(c.box.x(), c.box.y() + 272, c.box.width(), 18), Qt::AlignLeft,
                       c.name);
            p.drawText(QRectF(c.box.x(), c.box.y() + 292, c.box.width(), 16), Qt::AlignLeft,
                       "Yesterday");
        }
        p.end();
        // The label is the key main looks up, once as it is for wall time and once with " cpu"
        // added.
        end_timed_frame(state, g_samples, "plain QPainter", t0, c0);
    }
}
BENCHMARK(BM_HomeQPainter)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1);

// The 2-hour project with a picture size, its cuts fitted to fill the tall frame.
core::Project tall_two_hours() {
    core::Project p = tavelin::bench::two_hour_project();
    p.assets.at("talk").width = 1920;
    p.assets.at("talk").height = 1080;
    // as<> gives null for a clip of another kind, and such clips are left as they are. at() above
    // throws if the project has no "talk" asset.
    for (auto& [id, clip] : p.clips)
        if (auto* m = clip.as<core::MediaClip>()) m->extra.put("fillsFrame", true);
    return p;
}

void BM_FormatChange_View(benchmark::State& state) {
    tavelin::test::TempDir dir;
    app::Brevel view{quiet_env(dir.path())};
    view.project = tall_two_hours();
    const core::Aspect tall = core::Aspect::preset(core::Aspect::Kind::Portrait);
    const core::Aspect wide = core::Aspect::preset(core::Aspect::Kind::Landscape);
    int i = 0;
    for (auto _ : state) {
        // Round 0 asks for wide, round 1 for tall and so on, so no call repeats the shape asked
        // for just before, which could leave nothing to change.
        view.change_project_format(i++ % 2 == 0 ? wide : tall);
        // The history keeps every step: cap it as the render would.
        view.trim_undo_stack();
    }
    // An empty history means the calls recorded no step, and the time would then be that of doing
    // nothing.
    if (view.undo_stack.empty()) state.SkipWithError("no change was made");
}
BENCHMARK(BM_FormatChange_View)->Unit(benchmark::kMillisecond);

// What any edit of the project costs: one that only renames it.
void BM_RenameEdit_View(benchmark::State& state) {
    tavelin::test::TempDir dir;
    app::Brevel view{quiet_env(dir.path())};
    view.project = tall_two_hours();
    int i = 0;
    for (auto _ : state) {
        // The counter makes each name differ from the last, so every round is a real change.
        view.edit([&](core::Project& p) { p.name = "Two hours " + std::to_string(i++); });
        view.trim_undo_stack();
    }
}
BENCHMARK(BM_RenameEdit_View)->Unit(benchmark::kMillisecond);

void BM_FormatChange_OneCopy(benchmark::State& state) {
    const core::Project live = tall_two_hours();
    for (auto _ : state) {
        // The copy is also destroyed inside the loop, so the measured time covers both making and
        // freeing it.
        core::Project copy = live;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_FormatChange_OneCopy)->Unit(benchmark::kMillisecond);

class Reporter : public benchmark::ConsoleReporter {
public:
    // Keeps the adjusted times, in the benchmark's own unit, and then lets the base class print as
    // usual. If a name is reported more than once, the last run wins.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            real_[run.benchmark_name()] = run.GetAdjustedRealTime();
            cpu_[run.benchmark_name()] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> real_, cpu_;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // operator[] makes an empty list for a benchmark that a filter left out. The ratios below are
    // printed only if both of the peer's medians are above zero, which keeps them from dividing by
    // zero.
    const double peer = median(g_samples["plain QPainter"]);
    const double peer_cpu = median(g_samples["plain QPainter cpu"]);
    std::printf("\nHome with %d recent cards, 1440x900, median ms: frame %.3f (cpu %.3f), "
                "plain QPainter %.3f (cpu %.3f)\n",
                kCards, median(g_samples["home frame"]), median(g_samples["home frame cpu"]), peer,
                peer_cpu);
    if (peer > 0 && peer_cpu > 0)
        std::printf("  Home frame / plain QPainter = %.2fx (wall), %.2fx (cpu); target <= 4, frame "
                    "under 8 ms\n",
                    median(g_samples["home frame"]) / peer,
                    median(g_samples["home frame cpu"]) / peer_cpu);
    // These benchmarks set no minimum time, iteration count or manual time, so their reported
    // names carry no suffix and match these strings. Adding such an option would change the name,
    // and the count() checks would then skip the ratio without a word.
    const std::string ours = "BM_FormatChange_View", copy = "BM_FormatChange_OneCopy";
    if (reporter.real_.count(ours) && reporter.real_.count(copy))
        std::printf("  change_project_format / one copy = %.2f (wall), %.2f (cpu); target <= 1.5\n",
                    reporter.real_[ours] / reporter.real_[copy],
                    reporter.cpu_[ours] / reporter.cpu_[copy]);
    const std::string rename = "BM_RenameEdit_View";
    // Set beside the ratio above, this shows how much of a format change is the cost of any edit:
    // if it were 1.10 and the other 1.40, refitting would account for about 0.30 of a copy.
    if (reporter.real_.count(rename) && reporter.real_.count(copy))
        std::printf("  (an edit that only renames the project / one copy = %.2f (wall), %.2f (cpu))\n",
                    reporter.real_[rename] / reporter.real_[copy],
                    reporter.cpu_[rename] / reporter.cpu_[copy]);
    return 0;
}
