// Paste, nudge and trim as the editor runs them on the 2-hour transcribed project (one edit
// transaction each, its undo snapshot sharing what the edit left alone) against the same core
// operation on a whole copy of the project, the peer, in the same run. Prints each ratio.
#include <benchmark/benchmark.h>

#include <string>

#include "brevel/brevel.h"
#include "brevel/edit_words.h"
#include "brevel/timeline.h"
#include "captioned_project.h"
#include "ratio_reporter.h"
#include "tavelin_test/support.h"
#include "two_hour_project.h"

using namespace tavelin;

namespace {

app::StartupEnv quiet_env(const std::filesystem::path& dir) {
    app::StartupEnv env;
    env.projects_dir = dir / "Projects";
    env.no_sound = true;
    return env;
}

// Ids run from cut10000 to cut10719 and then wrap: cut(720) is cut10000 again.
std::string cut(int i) {
    return "cut" + std::to_string(10000 + i % 720);
}

// `dir` stands before `view` because the view is built from its path; members are destroyed in
// reverse order, so the folder outlives the view.
struct View {
    tavelin::test::TempDir dir;
    app::Brevel view{quiet_env(dir.path())};
    View() { view.project = tavelin::bench::captioned_two_hour_project(); }
};

void BM_Paste_View(benchmark::State& state) {
    View v;
    v.view.select_clip(cut(300));
    copy_selected_clips(v.view);
    int i = 0;
    for (auto _ : state) {
        // Playheads 7 s apart: 1000, 1007, up to 1413 in round 60. The pasted clips stay in the
        // view's project, so it grows from round to round, while the peer starts each round from a
        // fresh copy.
        v.view.playhead = 1000.0 + (i++ % 500) * 7.0;
        paste_clips(v.view);
    }
}

void BM_Paste_WholeCopy(benchmark::State& state) {
    const core::Project live = tavelin::bench::captioned_two_hour_project();
    const std::vector<core::Clip> clips{live.clips.at(cut(300))};
    int i = 0;
    for (auto _ : state) {
        // Making and freeing this copy is part of the measured time.
        core::Project copy = live;
        benchmark::DoNotOptimize(copy.paste_clips(clips, 1000.0 + (i++ % 500) * 7.0));
    }
}

void BM_Nudge_View(benchmark::State& state) {
    View v;
    int i = 0;
    for (auto _ : state) {
        v.view.select_clip(cut(i++ * 7));
        // `i` has already gone up, so the first round moves forward and the next back. The peer
        // counts the same way and so nudges the same cuts in the same directions.
        nudge_selected_clips(v.view, i % 2 ? 1 : -1);
    }
}

void BM_Nudge_WholeCopy(benchmark::State& state) {
    const core::Project live = tavelin::bench::captioned_two_hour_project();
    int i = 0;
    for (auto _ : state) {
        core::Project copy = live;
        const std::vector<std::string> ids{cut(i++ * 7)};
        copy.nudge_main_track_clips(
            ids, i % 2 ? core::NudgeDirection::Forward : core::NudgeDirection::Backward);
        benchmark::DoNotOptimize(copy);
    }
}

void BM_Trim_View(benchmark::State& state) {
    View v;
    int i = 0;
    for (auto _ : state) {
        // Steps of 11 reach 649 by round 60, below the 720 where ids wrap, so no cut is picked
        // twice. `c` is looked up afresh each round, as earlier trims may have moved it, and isn't
        // used once the trim has run.
        const core::Clip& c = v.view.project.clips.at(cut(i++ * 11));
        // A cut from 100 s lasting 10 s puts the playhead at 109 s, which leaves the last tenth to
        // trim off.
        v.view.playhead = c.start() + c.duration() * 0.9;
        if (!trim_selected_to_playhead(v.view, true)) state.SkipWithError("no trim");
    }
}

void BM_Trim_WholeCopy(benchmark::State& state) {
    const core::Project live = tavelin::bench::captioned_two_hour_project();
    int i = 0;
    for (auto _ : state) {
        core::Project copy = live;
        const std::string id = cut(i++ * 11);
        const core::Clip& c = copy.clips.at(id);
        benchmark::DoNotOptimize(
            copy.trim_clips_to_time(id, core::TrimEdge::End, c.start() + c.duration() * 0.9));
    }
}

// Sixty fixed rounds on both sides go through the same cuts and times, and the count becomes part
// of the names main looks up.
BENCHMARK(BM_Paste_View)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_Paste_WholeCopy)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_Nudge_View)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_Nudge_WholeCopy)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_Trim_View)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_Trim_WholeCopy)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    tavelin::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* op : {"Paste", "Nudge", "Trim"})
        reporter.print_ratio(std::string("BM_") + op + "_View/iterations:60",
                             std::string("BM_") + op + "_WholeCopy/iterations:60");
    benchmark::Shutdown();
}
