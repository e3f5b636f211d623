// A restyle of every caption ("text-bigger" with a caption selected) on a project of 5,000
// captions, beside taking one whole undo snapshot of the same project (the peer): a restyle
// should cost no more than a few snapshots.
#include <benchmark/benchmark.h>

#include "brevel/brevel.h"
#include "quiet_view.h"
#include "ratio_reporter.h"
#include "tavelin_test/support.h"
#include "text/text_style_edits.h"

using namespace tavelin;
using tavelin::bench::quiet_env;

namespace {

core::Project five_thousand_captions() {
    core::Project p = core::new_project("Captions");
    std::string track;
    for (const auto& t : p.tracks)
        if (t.kind == core::TrackKind::Text) track = t.id;
    for (int i = 0; i < 5000; ++i) {
        core::CaptionClip c;
        c.id = "cap" + std::to_string(10000 + i);
        c.track_id = track;
        c.start = i * 1.5;
        c.duration = 1.5;
        // Captions of their own words: no transcript remakes them after an edit.
        c.origin = "ai";
        for (int w = 0; w < 3; ++w) {
            core::CaptionWord word;
            word.text = "word" + std::to_string(w);
            word.start = w * 0.5;
            word.end = w * 0.5 + 0.4;
            c.words.push_back(std::move(word));
        }
        std::string id = c.id;
        p.clips.emplace(std::move(id), core::Clip(std::move(c)));
    }
    return p;
}

void BM_CaptionRestyle(benchmark::State& state) {
    tavelin::test::TempDir dir;
    app::Brevel view(quiet_env(dir.path()));
    view.project = five_thousand_captions();
    view.select_clip("cap10000");
    int i = 0;
    for (auto _ : state) {
        // Up and down in turn, so every round changes every caption.
        if (i++ % 2 == 0)
            make_text_bigger(view);
        else
            make_text_smaller(view);
    }
    if (view.undo_stack.empty()) state.SkipWithError("no undo step");
}

// A whole snapshot, sharing nothing with an earlier one.
void BM_UndoSnapshot(benchmark::State& state) {
    const core::Project live = five_thousand_captions();
    for (auto _ : state) benchmark::DoNotOptimize(app::ProjectSnapshot::take(live));
}

BENCHMARK(BM_CaptionRestyle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoSnapshot)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    tavelin::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("BM_CaptionRestyle", "BM_UndoSnapshot");
    benchmark::Shutdown();
}
