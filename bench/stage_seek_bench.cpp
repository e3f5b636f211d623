// Seeking on the stage: 30 seeks over a 1080p clip with a keyframe every 60 frames, each timed
// from the seek to the end of the first frame of the window that draws the new picture, in a
// 1440 x 1200 editor. Beside it `ffmpeg -ss t -i f -frames:v 1` scaled to the picture's size
// for the same times in the same run. Prints the medians and their ratio (target <= 0.5).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "brevel/brevel.h"
#include "engine/state.h"
#include "frame_clock.h"
#include "gop60_clip.h"
#include "shell/icon_assets.h"
#include "tavelin_test/support.h"

namespace {

using namespace tavelin;
using Clock = bench::SteadyClock;
using bench::ms_since;
namespace fs = std::filesystem;
// Sets the asset's length, the clip's length and the range of the random seeks, so these stay in
// step.
constexpr double kClipSeconds = bench::kGop60Seconds;

// A project with a single clip that covers the whole file. The clip gets no start or source_in
// here, and shown_for relies on that: it compares the layer's source time with the playhead
// directly, so the two must run together.
core::Project clip_project(const std::string& path) {
    core::Project p = core::new_project("Bench");
    p.settings.aspect = *core::Aspect::parse("16:9");
    core::Asset a;
    a.id = "a";
    a.name = "clip.mp4";
    a.src = path;
    a.duration = kClipSeconds;
    a.width = 1920;
    a.height = 1080;
    p.assets.emplace(a.id, a);
    core::MediaClip c;
    c.id = "c";
    // There is no break, so with several video tracks the clip lands on the last one in the list.
    for (const auto& t : p.tracks)
        if (t.kind == core::TrackKind::Video) c.track_id = t.id;
    c.asset_id = a.id;
    c.duration = kClipSeconds;
    p.clips.emplace(c.id, core::Clip(c));
    return p;
}

// Placing -ss before -i makes ffmpeg seek in the input rather than decode everything up to t. The
// time covers the whole process, from its start to its exit.
double ffmpeg_seek(const std::string& file, double t, std::uint32_t w, std::uint32_t h) {
    const std::string scale = "scale=" + std::to_string(w) + ":" + std::to_string(h);
    const auto t0 = Clock::now();
    test::run_quiet({"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-ss", std::to_string(t),
                     "-i", file, "-frames:v", "1", "-vf", scale, "-f", "rawvideo", "-pix_fmt",
                     "bgra", "-"});
    return ms_since(t0);
}

void BM_StageSeek(benchmark::State& state) {
    const std::string clip = bench::gop60_clip(bench::bench_folder("tavelin-stage-bench"));
    // Declared before the app, so it is destroyed after it, and the data folder outlives the
    // editor that uses it.
    test::TempDir dir;
    ui::App app;
    app.set_asset_source(app::icon_assets());
    // The lookup answers two names and returns nothing for the others, so variables set on the
    // machine do not reach the editor through it.
    app::StartupEnv env = app::StartupEnv::from([&](const char* name) {
        std::optional<std::string> v;
        if (std::string_view(name) == "BREVEL_SCREEN") v = "editor";
        if (std::string_view(name) == "BREVEL_DATA_DIR") v = (dir.path() / "P").string();
        return v;
    });
    env.no_sound = true;
    auto view = app::Brevel::create_with(app, nullptr, std::move(env));
    view.update(app, [&](app::Brevel& b, ui::Ctx<app::Brevel>&) { b.project = clip_project(clip); });
    ui::WindowOptions o;
    o.size = {1440, 1200};
    o.show = false;
    ui::Window* window =
        app.open_window(o, [view](ui::Window&, ui::App& a) { return ui::view_of(a, view); })->get();
    QImage target;
    // True once the stage shows clip "c" at time t and its picture has arrived. The tolerance only
    // absorbs rounding: neighbouring frames lie about 0.033 s apart, so another frame cannot
    // match. Looking at pictures[0] is enough because the project has one clip.
    auto shown_for = [&](double t) {
        const app::Brevel& b = view.read();
        for (const auto& l : b.previews->stage_shown.layers)
            if (l.id == "c" && std::abs(l.source_time - t) < 1e-6)
                return !b.previews->stage_shown.pictures.empty() &&
                       b.previews->stage_shown.pictures[0].picture;
        return false;
    };
    // A fixed seed gives the same seek times on each run of the same build, so runs can be
    // compared.
    std::mt19937 rng(5);
    // The upper bound is inclusive and keeps seeks ten frames clear of the end. A 20 s clip would
    // give frames 0 to 590.
    std::uniform_int_distribution<int> frame(0, int(kClipSeconds * 30) - 10);
    // A few draws before the timing starts keep the cost of the window's first frames out of the
    // samples.
    for (int i = 0; i < 3; ++i) window->draw_into(target);
    for (auto _ : state) {
        std::vector<double> ours, theirs;
        std::uint32_t w = 0, h = 0;
        for (int i = 0; i < 30; ++i) {
            const double t = frame(rng) / 30.0;
            const auto t0 = Clock::now();
            view.update(app, [&](app::Brevel& b, ui::Ctx<app::Brevel>&) { b.seek_to(t); });
            // The playhead is read back instead of reusing t, so the check and ffmpeg both work
            // from the time the editor really stands at.
            const double at = view.read().playhead;
            window->refresh();
            window->draw_into(target);
            // Handles events until the picture is there, for at most 10 s, so a picture that never
            // comes cannot hang the run.
            while (!shown_for(at) && ms_since(t0) < 10000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            // The wait ends when the picture has arrived, not when it is painted, so the window is
            // drawn once more before the clock is read.
            window->refresh();
            window->draw_into(target);
            ours.push_back(ms_since(t0));
            // Tells a real result from a wait that ran out, which would otherwise enter the median
            // as a sample of 10 s or more.
            if (!shown_for(at)) {
                state.SkipWithError("the stage never showed the picture");
                return;
            }
            const auto& pic = view.read().previews->stage_shown.pictures[0];
            // The decoded size is passed on so that ffmpeg scales to the same number of pixels.
            // Its run comes after our sample is stored, so neither slows the other.
            w = pic.decoded_width;
            h = pic.decoded_height;
            theirs.push_back(ffmpeg_seek(clip, at, w, h));
        }
        const double a = bench::quantile(ours, 0.5), b = bench::quantile(theirs, 0.5);
        state.counters["ours_ms"] = a;
        state.counters["ffmpeg_ms"] = b;
        state.counters["ours_over_ffmpeg"] = a / b;
        std::printf(
            "stage seek, 30 times, picture %ux%u: median %.1f ms, ffmpeg -ss %.1f ms; "
            "ours/ffmpeg %.2f (target <= 0.5)\n",
            w, h, a, b, a / b);
    }
}
// A single iteration already holds 30 seeks on each side, and the medians are taken over those.
BENCHMARK(BM_StageSeek)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    tavelin::bench::run_offscreen(argc, argv);
    return 0;
}
