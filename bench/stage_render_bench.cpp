// One stage render of a 1080p30 16:9 frame with ten layers at the playhead: a dissolve half-way
// (the incoming clip and the outgoing one held), a clip scaled down with its blurred fill, four
// small pictures over it, an adjustment layer with a look, and a title. The editor's window at
// 1440x900, paused, once every picture has come; each iteration renders, lays out and paints the
// whole window anew. Built from the same source against the code before a change as a second
// binary, the two print side by side (bench/stage_playback.sh runs both).
//
// The project file is also written for the playback run: stage_render_bench --write-project PATH.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "brevel/brevel.h"
#include "brevel/clip_records.h"
#include "brevel/stage.h"
#include "editor_window.h"
#include "frame_clock.h"
#include "sound_bench_support.h"
#include "tavelin/core/edit/framing.h"
#include "tavelin_test/support.h"

namespace {

using namespace tavelin;
using bench::cache_path;
using bench::make_once;

// A 1080p30 picture of `seconds`, made once per machine.
std::string source(const char* name, const char* picture, int seconds) {
    const std::string out = cache_path(name);
    const std::string d = std::to_string(seconds);
    return make_once(
        out, {"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-f", "lavfi", "-i",
              std::string(picture) + "=size=1920x1080:rate=30:duration=" + d, "-c:v", "libx264",
              "-preset", "veryfast", "-g", "30", "-pix_fmt", "yuv420p", out});
}

std::string asset(const char* id, const std::string& src, double duration) {
    return std::string("\"") + id + "\": {\"id\": \"" + id +
           "\", \"kind\": \"video\", \"name\": \"" + id +
           ".mp4\", \"duration\": " + std::to_string(duration) +
           ", \"width\": 1920, \"height\": 1080, \"hasAudio\": false, \"src\": \"" + src + "\"}";
}

std::string clip(const char* id, const char* asset_id, const char* track, double start,
                 double duration, double x, double y, double scale, const char* extra = "") {
    return std::string("\"") + id + "\": {\"type\": \"media\", \"id\": \"" + id +
           "\", \"trackId\": \"" + track + "\", \"start\": " + std::to_string(start) +
           ", \"duration\": " + std::to_string(duration) + ", \"assetId\": \"" + asset_id +
           "\", \"sourceIn\": 0.0, \"speed\": 1.0, \"volume\": 1.0, \"fadeIn\": 0.0, "
           "\"fadeOut\": 0.0, \"audioMuted\": false, \"transform\": {\"x\": " +
           std::to_string(x) + ", \"y\": " + std::to_string(y) +
           ", \"scale\": " + std::to_string(scale) +
           ", \"rotation\": 0.0, \"opacity\": 1.0}, \"crop\": {\"top\": 0.0, "
           "\"right\": 0.0, \"bottom\": 0.0, \"left\": 0.0}" +
           extra + "}";
}

std::string track(const char* id, const char* kind) {
    return std::string("{\"id\": \"") + id + "\", \"kind\": \"" + kind + "\", \"name\": \"" + id +
           "\", \"muted\": false, \"solo\": false, \"locked\": false, \"hidden\": false}";
}

// Main track: A 0-6 s, then B 6-12 s dissolving in over its first second. Above: C scaled to
// 0.6 (the plan fills around it with its blurred picture), then four small pictures, then an
// adjustment layer with a look; a title over all.
core::Project bench_project() {
    const std::string a = source("stage-a-12s.mp4", "testsrc2", 12);
    const std::string b = source("stage-b-12s.mp4", "smptehdbars", 12);
    const std::string c = source("stage-c-12s.mp4", "rgbtestsrc", 12);
    const std::string json =
        "{\"schemaVersion\": 1, \"id\": \"stagebench\", \"name\": \"Stage bench\", "
        "\"createdAt\": \"2026-01-01T00:00:00.000Z\", \"updatedAt\": "
        "\"2026-01-01T00:00:00.000Z\", \"settings\": {\"aspect\": \"16:9\", \"fps\": 30, "
        "\"background\": \"#000000\", \"magnetic\": true}, \"assets\": {" +
        asset("a", a, 12.0) + ", " + asset("b", b, 12.0) + ", " + asset("c", c, 12.0) +
        "}, \"tracks\": [" + track("t1", "text") + ", " + track("v4", "video") + ", " +
        track("v3", "video") + ", " + track("v2", "video") + ", " + track("v1", "video") +
        "], \"clips\": {" + clip("a", "a", "v1", 0.0, 6.0, 0.5, 0.5, 1.0) + ", " +
        clip("b", "b", "v1", 6.0, 6.0, 0.5, 0.5, 1.0,
             ", \"transitionIn\": {\"kind\": \"dissolve\", \"duration\": 1.0}") +
        ", " + clip("c", "c", "v2", 0.0, 12.0, 0.5, 0.5, 0.6) + ", " +
        clip("p1", "a", "v3", 0.0, 3.0, 0.15, 0.15, 0.2) + ", " +
        clip("p2", "b", "v3", 3.0, 9.0, 0.85, 0.15, 0.2) + ", " +
        clip("p3", "c", "v4", 0.0, 4.0, 0.15, 0.85, 0.2) + ", " +
        clip("p4", "a", "v4", 4.0, 8.0, 0.85, 0.85, 0.2) +
        ", \"title\": {\"type\": \"text\", \"id\": \"title\", \"trackId\": \"t1\", \"start\": "
        "0.0, \"duration\": 12.0, \"text\": \"Big title\", \"style\": {}, \"transform\": {\"x\": "
        "0.5, \"y\": 0.3, \"scale\": 1, \"rotation\": 0.0, \"opacity\": 1.0}}"
        "}, \"markers\": [], \"transcripts\": {}, \"coverTime\": 0.0}";
    auto parsed = core::parse_project_json(json);
    if (!parsed) {
        std::fprintf(stderr, "the bench project does not read\n");
        std::exit(1);
    }
    core::Project p = std::move(*parsed);
    if (auto id = core::add_adjustment_layer(p, 0.0)) {
        core::Clip& adj = p.clips.at(*id);
        adj.base().duration = 12.0;
        core::ClipLook look = app::clip_look(adj);
        look.adjust.contrast = 0.3f;
        look.adjust.saturation = -0.4f;
        look.adjust.vignette = 0.5f;
        app::set_clip_look(adj, look);
    }
    return p;
}

constexpr double kHalfWay = 6.5;

void BM_StageRenderTenLayers(benchmark::State& state) {
    const core::Project project = bench_project();
    bench::EditorWindow w([&](app::Brevel& b) {
        b.project = project;
        b.project_open = true;
        b.playhead = kHalfWay;
    });
    // Every picture the stage asks for has come, and stays.
    std::size_t pictures = 0;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        w.redraw();
        std::size_t now = 0;
        w.view.update(w.app, [&](app::Brevel& b, ui::Ctx<app::Brevel>&) {
            now = app::stage_picture_count(b);
        });
        if (now == pictures && now > 0 && waited.elapsed() > 3000) break;
        pictures = now;
    }
    state.counters["pictures"] = double(pictures);
    std::map<std::string, std::vector<double>> samples;
    bench::time_window_frames(state, *w.window, w.target, [&](const auto&, double ms, double cpu) {
        samples["frame ms"].push_back(ms);
        samples["frame cpu ms"].push_back(cpu);
    });
    for (const auto& [name, v] : samples) state.counters[name] = bench::median(v);
}
BENCHMARK(BM_StageRenderTenLayers)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-project") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication qapp(argc, argv);
        std::ofstream(argv[2]) << core::project_to_compact_json(bench_project());
        return 0;
    }
    bench::run_offscreen(argc, argv);
    return 0;
}
