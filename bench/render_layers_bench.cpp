// The layer list is built again after every edit, as the project is written after every edit:
// building it for a 2,000-clip project against writing that project to its JSON text.
#include <benchmark/benchmark.h>

#include <string>

#include "brevel/layers.h"
#include "ratio_reporter.h"
#include "tavelin/core/records/transition.h"

using namespace tavelin;

namespace {

// Two video tracks of 1,000 touching clips each, every other one led in by a slide, every
// fourth with keyframes; the assets hold 20 videos.
const core::Project& big_project() {
    static const core::Project p = [] {
        core::Project p = core::new_project("Layers");
        std::vector<std::string> videos;
        for (const auto& t : p.tracks)
            if (t.kind == core::TrackKind::Video) videos.push_back(t.id);
        core::Track overlay = core::Track::create(core::TrackKind::Video, "Overlay");
        videos.push_back(overlay.id);
        p.tracks.insert(p.tracks.begin(), overlay);
        for (int a = 0; a < 20; ++a) {
            core::Asset asset;
            asset.id = "asset" + std::to_string(a);
            asset.src = "/nowhere/" + asset.id + ".mp4";
            asset.duration = 600;
            asset.width = 1920;
            asset.height = 1080;
            asset.has_audio = true;
            p.assets.emplace(asset.id, asset);
        }
        const core::TransitionIn slide{core::TransitionKind::Slide, 0.5, std::nullopt};
        for (int i = 0; i < 2000; ++i) {
            core::MediaClip c;
            c.id = "clip" + std::to_string(100000 + i);
            c.track_id = videos[i % 2];
            c.asset_id = "asset" + std::to_string(i % 20);
            c.start = (i / 2) * 3.0;
            c.duration = 3.0;
            c.source_in = i % 50;
            if (i % 2) c.transition_in = core::transition_in_to_json(slide);
            core::Clip clip(c);
            if (i % 4 == 0) {
                clip.set_keyframe("scale", 0.0, 1.0);
                clip.set_keyframe("scale", 3.0, 1.2);
            }
            p.clips.emplace(c.id, std::move(clip));
        }
        return p;
    }();
    return p;
}

void BM_BuildRenderLayers(benchmark::State& state) {
    const core::Project& p = big_project();
    for (auto _ : state) benchmark::DoNotOptimize(app::build_render_layers(p));
}
BENCHMARK(BM_BuildRenderLayers)->Unit(benchmark::kMillisecond);

void BM_ProjectToJsonText(benchmark::State& state) {
    const core::Project& p = big_project();
    for (auto _ : state) benchmark::DoNotOptimize(core::project_to_json(p));
}
BENCHMARK(BM_ProjectToJsonText)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("BM_BuildRenderLayers", "BM_ProjectToJsonText");
    return 0;
}
