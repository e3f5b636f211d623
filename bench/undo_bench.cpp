// The undo history of a 2-hour transcribed project: 200 edits through the main view's edit
// transaction, whose snapshots share what an edit did not change, beside 200 whole copies of
// the project (the peer). Prints the memory each history holds and the time of one edit.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <deque>

#include "quiet_view.h"
#include "brevel/brevel.h"
#include "brevel/snapshot_words.h"
#include "ratio_reporter.h"
#include "tavelin_test/support.h"
#include "two_hour_project.h"

using namespace tavelin;
using tavelin::bench::quiet_env;

namespace {

constexpr int kEdits = 200;

// One small edit: a cut's volume or a caption's place, a different clip each time.
void small_edit(core::Project& p, int i) {
    if (i % 2 == 0)
        p.clips.at("cut" + std::to_string(10000 + (i * 7) % 720)).as<core::MediaClip>()->volume =
            0.5 + i * 0.001;
    else
        p.clips.at("cap" + std::to_string(10000 + (i * 13) % 3000)).base().start += 0.01;
}

std::size_t heap_in_use() {
    return mallinfo2().uordblks;
}

void BM_UndoHistory_Shared(benchmark::State& state) {
    tavelin::test::TempDir dir;
    const core::Project start = tavelin::bench::two_hour_project();
    double held = 0, per_edit_ms = 0;
    for (auto _ : state) {
        app::Brevel view(quiet_env(dir.path()));
        view.project = start;
        malloc_trim(0);
        const std::size_t before = heap_in_use();
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i <= kEdits; ++i) view.edit([i](core::Project& p) { small_edit(p, i); });
        per_edit_ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count() /
            (kEdits + 1);
        held = static_cast<double>(heap_in_use() - before);
        if (view.undo_stack.size() != kEdits) state.SkipWithError("undo steps");
    }
    state.counters["history_MB"] = held / 1e6;
    state.counters["edit_ms"] = per_edit_ms;
}

void BM_UndoHistory_WholeCopies(benchmark::State& state) {
    const core::Project start = tavelin::bench::two_hour_project();
    double held = 0;
    for (auto _ : state) {
        core::Project live = start;
        std::deque<core::Project> history;
        malloc_trim(0);
        const std::size_t before = heap_in_use();
        for (int i = 0; i <= kEdits; ++i) {
            history.push_back(live);
            if (history.size() > kEdits) history.pop_front();
            small_edit(live, i);
        }
        held = static_cast<double>(heap_in_use() - before);
        benchmark::DoNotOptimize(history);
    }
    state.counters["history_MB"] = held / 1e6;
}

// The two halves of an edit's undo step on the same project: the snapshot before the edit
// (sharing every entry with the last one) and the change test after it.
void BM_Snapshot_Take(benchmark::State& state) {
    const core::Project live = tavelin::bench::two_hour_project();
    const auto previous = app::ProjectSnapshot::take(live);
    for (auto _ : state) benchmark::DoNotOptimize(app::ProjectSnapshot::take(live, &previous));
}

void BM_Snapshot_Compare(benchmark::State& state) {
    core::Project live = tavelin::bench::two_hour_project();
    const auto snapshot = app::ProjectSnapshot::take(live);
    live.clips.at("cut10300").base().start += 0.5;
    for (auto _ : state) benchmark::DoNotOptimize(snapshot.compare(live));
}

// The snapshot before an edit that follows one moving every caption (a ripple on the main
// track): each caption is stored anew.
void BM_Snapshot_TakeAfterEveryCaptionMoved(benchmark::State& state) {
    core::Project live = tavelin::bench::two_hour_project();
    const auto previous = app::ProjectSnapshot::take(live);
    for (auto& [id, clip] : live.clips)
        if (clip.as<core::CaptionClip>()) clip.base().start += 0.5;
    for (auto _ : state) benchmark::DoNotOptimize(app::ProjectSnapshot::take(live, &previous));
}

void BM_Snapshot_SameTranscripts(benchmark::State& state) {
    const core::Project live = tavelin::bench::two_hour_project();
    const auto snapshot = app::ProjectSnapshot::take(live);
    for (auto _ : state) benchmark::DoNotOptimize(app::same_transcripts(snapshot, live));
}

BENCHMARK(BM_Snapshot_Take)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Snapshot_TakeAfterEveryCaptionMoved)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Snapshot_SameTranscripts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Snapshot_Compare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoHistory_Shared)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UndoHistory_WholeCopies)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    tavelin::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("BM_UndoHistory_Shared/iterations:1",
                         "BM_UndoHistory_WholeCopies/iterations:1");
    benchmark::Shutdown();
}
