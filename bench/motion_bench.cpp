// Path smoothing and preset re-bakes at the scale of a long recording. smooth_track on a
// two-hour followed path (10 samples a second) is set beside nlohmann::json::parse of the same
// samples written as [[t, p], …]; one step of a trim drag (copy the project, trim a clip,
// re-bake its presets) on the two-hour project with "bounce" and "fade-out" on every clip is
// set beside the same step without presets.
#include <benchmark/benchmark.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ratio_reporter.h"
#include "tavelin/core/motion/motion_presets.h"
#include "tavelin/core/motion/path_smoothing.h"
#include "two_hour_project.h"

using namespace tavelin;

namespace {

// A face drifting and jittering across a two-hour take, with a wild detection now and then.
std::vector<core::PathSample> two_hour_path() {
    std::vector<core::PathSample> out;
    const int n = static_cast<int>(bench::kLength * 10);
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = i * 0.1;
        double p = 0.5 + 0.25 * std::sin(t / 40.0) + 0.01 * std::sin(t * 7.0);
        if (i % 97 == 0) p = 0.05;
        out.push_back({t, p});
    }
    return out;
}

void BM_SmoothTrack(benchmark::State& state) {
    const auto path = two_hour_path();
    for (auto _ : state) benchmark::DoNotOptimize(core::smooth_track(path, 1.6));
}

void BM_ParseSamplesText(benchmark::State& state) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& s : two_hour_path()) list.push_back({s.t, s.p});
    const std::string text = list.dump();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
}

core::Project with_presets() {
    core::Project p = bench::two_hour_project();
    for (auto& [id, clip] : p.clips) {
        if (!clip.as<core::MediaClip>()) continue;
        refresh_motion_preset(clip, core::MotionPreset::Bounce);
        set_motion_out_preset(clip, core::MotionOutPreset::FadeOut);
    }
    return p;
}

// One step of dragging the end of a clip in the middle of the project.
void trim_step(benchmark::State& state, const core::Project& start) {
    int i = 0;
    for (auto _ : state) {
        core::Project p = start;
        p.trim_clips_to_time("cut10360", core::TrimEdge::End, 3605.0 + (i++ % 4));
        benchmark::DoNotOptimize(p);
    }
}

void BM_TrimStepWithPresets(benchmark::State& state) {
    trim_step(state, with_presets());
}

void BM_TrimStepWithoutPresets(benchmark::State& state) {
    trim_step(state, bench::two_hour_project());
}

BENCHMARK(BM_SmoothTrack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseSamplesText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrimStepWithPresets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrimStepWithoutPresets)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    tavelin::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("BM_SmoothTrack", "BM_ParseSamplesText");
    reporter.print_ratio("BM_TrimStepWithPresets", "BM_TrimStepWithoutPresets");
    benchmark::Shutdown();
}
