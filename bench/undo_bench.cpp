// The undo history of a 2-hour transcribed project: 200 edits through the main view's edit
// transaction, whose snapshots share what an edit did not change, beside 200 whole copies of
// the project (the peer). Prints the memory each history holds and the time of one edit.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <deque>

#include "brevel/brevel.h"
#include "ratio_reporter.h"
#include "tavelin_test/support.h"

using namespace tavelin;

namespace {

constexpr double kLength = 2 * 3600.0;
constexpr int kEdits = 200;

// 720 cuts of one 2-hour recording, 18,000 transcript words and 3,000 caption clips.
core::Project two_hour_project() {
    core::Project p = core::new_project("Two hours");
    core::Asset a;
    a.id = "talk";
    a.name = "talk.mp4";
    a.src = "/media/talk.mp4";
    a.duration = kLength;
    a.has_audio = true;
    p.assets[a.id] = a;
    const std::string text_track = p.tracks[0].id, video = p.tracks[1].id;
    for (int i = 0; i < 720; ++i) {
        core::MediaClip m;
        m.id = "cut" + std::to_string(10000 + i);
        m.track_id = video;
        m.asset_id = a.id;
        m.start = i * 10.0;
        m.duration = 10.0;
        m.source_in = i * 10.0;
        p.clips[m.id] = core::Clip(m);
    }
    core::Json words = core::Json::array();
    for (int i = 0; i < 18000; ++i)
        words.push_back(core::Json{{"text", "word" + std::to_string(i)},
                                   {"start", i * 0.4},
                                   {"end", i * 0.4 + 0.35},
                                   {"confidence", 0.93}});
    p.transcripts[a.id] = core::Json{{"language", "en"}, {"words", std::move(words)}};
    for (int i = 0; i < 3000; ++i) {
        core::CaptionClip c;
        c.id = "cap" + std::to_string(10000 + i);
        c.track_id = text_track;
        c.start = i * 2.4;
        c.duration = 2.4;
        c.origin = "auto";
        c.preset = "bold";
        c.highlight_color = "#ffd400";
        for (int w = 0; w < 6; ++w)
            c.words.push_back({"word" + std::to_string(i * 6 + w), w * 0.4, w * 0.4 + 0.35, {}});
        p.clips[c.id] = core::Clip(c);
    }
    return p;
}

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

app::StartupEnv quiet_env(const std::filesystem::path& dir) {
    app::StartupEnv env;
    env.projects_dir = dir / "Projects";
    env.no_sound = true;
    return env;
}

void BM_UndoHistory_Shared(benchmark::State& state) {
    tavelin::test::TempDir dir;
    const core::Project start = two_hour_project();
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
    const core::Project start = two_hour_project();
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
