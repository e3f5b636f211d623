// Split, move and ripple delete on a project of 5,000 clips. Every edit runs inside an edit
// transaction that first copies the project for undo, so that copy is the peer each edit is
// measured against.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "ratio_reporter.h"
#include "tavelin/core/project/project.h"

using namespace tavelin::core;

namespace {

// Main track: 2,500 clips end to end; an overlay track and a title track of 1,000 each, half
// of the overlays linked to a main clip; 500 sounds linked to main clips.
Project make_project() {
    Project p;
    p.settings.fps = 30;
    p.settings.magnetic = true;
    for (auto [id, kind] : {std::pair{"T", TrackKind::Text},
                            {"V", TrackKind::Video},
                            {"M", TrackKind::Video},
                            {"U", TrackKind::Audio}}) {
        Track t;
        t.id = id;
        t.name = id;
        t.kind = kind;
        p.tracks.push_back(t);
    }
    Asset a;
    a.id = "vid";
    a.duration = 3600;
    a.has_audio = true;
    p.assets[a.id] = a;
    auto id_of = [](char track, int i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%c%05d", track, i);
        return std::string(buf);
    };
    for (int i = 0; i < 2500; ++i) {
        MediaClip m;
        m.id = id_of('m', i);
        m.track_id = "M";
        m.start = i * 2.0;
        m.duration = 2.0;
        m.asset_id = "vid";
        m.source_in = (i % 50) * 10.0;
        if (i % 5 == 0) m.link_id = "L" + std::to_string(i);
        p.clips[m.id] = Clip(m);
    }
    for (int i = 0; i < 1000; ++i) {
        MediaClip v;
        v.id = id_of('v', i);
        v.track_id = "V";
        v.start = i * 5.0;
        v.duration = 3.0;
        v.asset_id = "vid";
        if (i % 2 == 0 && (i * 5) % 10 == 0) v.link_id = "L" + std::to_string(i * 5 / 2);
        p.clips[v.id] = Clip(v);
        TextClip t;
        t.id = id_of('t', i);
        t.track_id = "T";
        t.start = i * 5.0 + 1;
        t.duration = 2.0;
        t.text = "Title";
        p.clips[t.id] = Clip(t);
    }
    for (int i = 0; i < 500; ++i) {
        MediaClip s;
        s.id = id_of('s', i);
        s.track_id = "U";
        s.start = i * 10.0;
        s.duration = 2.0;
        s.asset_id = "vid";
        s.link_id = "L" + std::to_string(i * 5);
        p.clips[s.id] = Clip(s);
    }
    return p;
}

const Project& project() {
    static const Project p = make_project();
    return p;
}

// Times only the edit; the copy that gives each iteration a fresh project is left out.
template <class Edit>
void run_edit(benchmark::State& state, Edit edit) {
    for (auto _ : state) {
        state.PauseTiming();
        Project p = project();
        state.ResumeTiming();
        edit(p);
        benchmark::DoNotOptimize(p.clips.size());
    }
}

void BM_UndoSnapshot(benchmark::State& state) {
    for (auto _ : state) {
        Project p = project();
        benchmark::DoNotOptimize(p.clips.size());
    }
}

void BM_SplitAtPlayhead(benchmark::State& state) {
    run_edit(state, [](Project& p) { p.split_at(2501.0, {}); });
}

void BM_SplitOneClip(benchmark::State& state) {
    run_edit(state, [](Project& p) { p.split_at(2501.0, {"m01250"}); });
}

void BM_MoveOnMagneticMainTrack(benchmark::State& state) {
    // Drags a clip from the middle of the main track to its front: the whole track repacks.
    run_edit(state, [](Project& p) { p.move_clips({{"m01250", "M", 0.3}}); });
}

void BM_MoveOverlayClip(benchmark::State& state) {
    run_edit(state, [](Project& p) { p.move_clips({{"v00500", "V", 1201.0}}); });
}

void BM_RippleDelete(benchmark::State& state) {
    run_edit(state, [](Project& p) { p.ripple_delete_clips({"m01250"}); });
}

void BM_RippleDeleteMagnetOff(benchmark::State& state) {
    run_edit(state, [](Project& p) {
        p.settings.magnetic = false;
        p.ripple_delete_clips({"m01251"});
    });
}

BENCHMARK(BM_UndoSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitAtPlayhead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitOneClip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveOnMagneticMainTrack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveOverlayClip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RippleDelete)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RippleDeleteMagnetOff)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("project of %zu clips\n", project().clips.size());
    tavelin::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* edit : {"BM_SplitAtPlayhead", "BM_SplitOneClip", "BM_MoveOnMagneticMainTrack",
                             "BM_MoveOverlayClip", "BM_RippleDelete", "BM_RippleDeleteMagnetOff"})
        reporter.print_ratio(edit, "BM_UndoSnapshot");
    benchmark::Shutdown();
    return 0;
}
