// Cutting a main track of 2,000 clips to 10,000 beat markers, against the magnet packing the
// same track in the same run (the last step of the cut, and the cheapest edit of a whole track).
#include <benchmark/benchmark.h>

#include "ratio_reporter.h"
#include "tavelin/core/edit/beat_sync.h"
#include "tavelin/core/project/project.h"

using namespace tavelin;

namespace {

core::Project beat_project() {
    core::Project p = core::new_project("Beats");
    p.settings.magnetic = true;
    core::Asset a;
    a.id = "song";
    a.name = "talk.mp4";
    a.src = "/media/talk.mp4";
    a.duration = 20000.0;
    a.has_audio = true;
    p.assets[a.id] = a;
    const std::string video = p.tracks[1].id;
    // Clips of uneven lengths with gaps, so the cut moves and re-times nearly every one.
    double at = 0.0;
    for (int i = 0; i < 2000; ++i) {
        core::MediaClip m;
        m.id = "clip" + std::to_string(10000 + i);
        m.track_id = video;
        m.asset_id = a.id;
        m.start = at;
        m.duration = 1.3 + 0.1 * (i % 7);
        m.source_in = at;
        at += m.duration + 0.05 * (i % 3);
        p.clips[m.id] = core::Clip(m);
    }
    std::vector<double> beats;
    for (int i = 0; i < 10000; ++i) beats.push_back(0.5 * i);
    core::set_beat_markers(p, beats);
    return p;
}

void BM_SyncToBeats(benchmark::State& state) {
    const core::Project base = beat_project();
    std::size_t moved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        core::Project p = base;
        state.ResumeTiming();
        moved = core::sync_to_beats(p, 1);
        benchmark::DoNotOptimize(p.clips.size());
    }
    state.counters["moved"] = static_cast<double>(moved);
}
BENCHMARK(BM_SyncToBeats)->Unit(benchmark::kMillisecond);

void BM_Magnet(benchmark::State& state) {
    const core::Project base = beat_project();
    for (auto _ : state) {
        state.PauseTiming();
        core::Project p = base;
        state.ResumeTiming();
        p.apply_magnet();
        benchmark::DoNotOptimize(p.clips.size());
    }
}
BENCHMARK(BM_Magnet)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("BM_SyncToBeats", "BM_Magnet");
    benchmark::Shutdown();
    return 0;
}
