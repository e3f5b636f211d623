// Loading and saving a project of 5,000 clips, beside nlohmann's parse() and dump() of the
// same text as the peer; prints the file size and the time ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

#include "ratio_reporter.h"
#include "tavelin/core/project/ids.h"
#include "tavelin/core/project/project.h"

using namespace tavelin::core;

namespace {

// Builds the same mix each time, apart from the ids: of every four clips two are media, one is a
// caption and one is a title, so 5,000 clips give 2500, 1250 and 1250.
Project make_project(int clip_count) {
    Project p = new_project("Benchmark");
    for (int i = 0; i < 50; ++i) {
        Asset a;
        a.id = "asset" + std::to_string(i);
        a.name = a.id + ".mp4";
        a.duration = 60.0 + i;
        a.width = 1920;
        a.height = 1080;
        a.has_audio = true;
        a.src = "/media/" + a.name;
        // The key must equal the asset's own id, since the media clips below refer to assets by
        // that text.
        p.assets[a.id] = a;
    }
    for (int i = 0; i < clip_count; ++i) {
        const std::string id = new_id();
        switch (i % 4) {
            case 0:
            case 1: {
                MediaClip m;
                m.id = id;
                // Relies on new_project giving at least two tracks: media goes on the second,
                // captions and titles on the first.
                m.track_id = p.tracks[1].id;
                m.start = i * 0.5;
                // Lengths run from 2.0 to 2.6 s while starts are half a second apart, so
                // neighbours overlap: clip 0 spans 0 to 2.0 and clip 1 spans 0.5 to 2.6.
                m.duration = 2.0 + (i % 7) * 0.1;
                m.asset_id = "asset" + std::to_string(i % 50);
                m.source_in = (i % 13) * 0.37;
                m.volume = 0.8;
                m.keyframes =
                    KeyframeMap{{"scale", {Keyframe{0.0, 1.0, {}}, Keyframe{1.5, 1.2, {}}}}};
                m.speed_ramp = std::vector<double>{1.0, 1.5, 0.75};
                FocusZoom z;
                z.id = new_id();
                z.start = 0.2;
                z.end = 1.1;
                z.w = z.h = 0.5;
                z.path = {{0.2, 0.3, 0.4}, {0.8, 0.5, 0.6}};
                m.focus_zooms = std::vector<FocusZoom>{z};
                (void)json::set_open_key(m, "motionBlur", Json(true));
                p.clips[id] = Clip(m);
                break;
            }
            case 2: {
                CaptionClip c;
                c.id = id;
                c.track_id = p.tracks[0].id;
                c.start = i * 0.5;
                c.duration = 1.5;
                c.origin = "auto";
                // Six words a quarter of a second apart; the last runs from 1.25 to 1.45, inside
                // the clip's 1.5 s.
                for (int w = 0; w < 6; ++w)
                    c.words.push_back(
                        CaptionWord{"word" + std::to_string(w), w * 0.25, w * 0.25 + 0.2, {}});
                c.style = Json::object({{"font", "Inter"}, {"size", 48}, {"color", "#ffffff"}});
                c.preset = "bold";
                c.highlight_color = "#ffcc00";
                p.clips[id] = Clip(c);
                break;
            }
            default: {
                TextClip t;
                t.id = id;
                t.track_id = p.tracks[0].id;
                t.start = i * 0.5;
                t.duration = 3.0;
                t.text = "Title number " + std::to_string(i);
                t.style = Json::object({{"font", "Inter"}, {"weight", 700}});
                p.clips[id] = Clip(t);
            }
        }
    }
    return p;
}

// Built once and shared, so loading, saving and both peers work on the same project.
const Project& project() {
    static const Project p = make_project(5000);
    return p;
}

const std::string& text() {
    static const std::string t = project_to_json(project());
    return t;
}

void BM_LoadProject(benchmark::State& state) {
    for (auto _ : state) {
        auto p = parse_project_json(text());
        benchmark::DoNotOptimize(p);
    }
}

void BM_SaveProject(benchmark::State& state) {
    for (auto _ : state) {
        std::string t = project_to_json(project());
        benchmark::DoNotOptimize(t);
    }
}

void BM_PeerParse(benchmark::State& state) {
    for (auto _ : state) {
        Json v = Json::parse(text());
        benchmark::DoNotOptimize(v);
    }
}

void BM_PeerDump(benchmark::State& state) {
    // Static because the framework may call this function several times while it settles the
    // iteration count; the tree is then parsed once, outside the timed loop.
    static const Json value = Json::parse(text());
    for (auto _ : state) {
        std::string t = value.dump(2);
        benchmark::DoNotOptimize(t);
    }
}

BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerDump)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Also builds the project and its text before any benchmark runs, so neither is made inside a
    // timed loop. The order of the two arguments doesn't matter, as text() calls project() itself.
    std::printf("project of %zu clips: %zu bytes\n", project().clips.size(), text().size());
    tavelin::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names must match the registered functions exactly; a pair with a name that did not run,
    // as under a filter, prints nothing.
    reporter.print_ratio("BM_LoadProject", "BM_PeerParse");
    reporter.print_ratio("BM_SaveProject", "BM_PeerDump");
    benchmark::Shutdown();
    return 0;
}
