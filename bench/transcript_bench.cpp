// Timeline words and the edit transaction's caption and bleep steps on a 2-hour transcribed
// project. Timeline words are worked out afresh from the stored transcripts on every call; the
// peer is nlohmann::json::parse of the same transcripts' text. The two steps after one cut that
// moves 100 anchored bleeps are set beside one copy of the project (an edit no longer makes
// one for these steps; the copy stays the yardstick): first as an edit runs them after an edit
// before it, with the captions the program makes; then, as a second figure, with nothing kept
// from an edit before and the project's own longer captions; then the caption step alone with
// 3,000 words whose captions were deleted.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "brevel/brevel.h"
#include "brevel/captions.h"
#include "brevel/edit_words.h"
#include "captioned_project.h"
#include "quiet_view.h"
#include "ratio_reporter.h"
#include "tavelin/core/json/record.h"
#include "tavelin/core/project/model_helpers.h"
#include "tavelin/core/transcript/timeline_words.h"
#include "tavelin_test/support.h"
#include "two_hour_project.h"

using namespace tavelin;

namespace {

constexpr int kBleeps = 100;

// The project with 100 bleeps anchored on words spread over the two hours.
core::Project bleeped_project() {
    core::Project p = bench::two_hour_project();
    const auto words = core::timeline_words(p, true);
    for (int i = 0; i < kBleeps; ++i) {
        const auto& w = words[static_cast<std::size_t>(i) * words.size() / kBleeps + 7];
        p.add_bleep(std::nullopt, core::BleepAnchor{w.asset_id, w.src_start, w.src_end}, w.start,
                    w.end);
    }
    return p;
}

// Cuts 1 s out of the first clip and closes the gap: every later word moves.
void cut_one_second(core::Project& p) {
    auto& first = *p.clips.at("cut10000").as<core::MediaClip>();
    first.source_in += 1.0;
    first.duration -= 1.0;
    for (auto& [id, clip] : p.clips)
        if (id != "cut10000" && clip.start() >= 10.0 - 1e-9) clip.base().start -= 1.0;
}

void BM_TimelineWords(benchmark::State& state) {
    const core::Project p = bench::two_hour_project();
    for (auto _ : state) benchmark::DoNotOptimize(core::timeline_words_preferring_audible(p));
}

void BM_ParseTranscriptText(benchmark::State& state) {
    const core::Project p = bench::two_hour_project();
    const std::string text = p.transcripts.at("talk")->dump();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
}

// The steps as an edit runs them: the edit before this one left the project as before, and
// its word lists with it; the cut then comes from the view's own transaction path.
void steps_in_an_edit_after_a_cut(benchmark::State& state, app::Brevel& view,
                                  const core::Project& before) {
    for (auto _ : state) {
        state.PauseTiming();
        view.edit([&](core::Project& p) { p = before; });
        const app::ProjectSnapshot snapshot =
            app::ProjectSnapshot::take(view.project, &view.undo_stack.back());
        const core::Project words_before = app::words_before(view.project);
        cut_one_second(view.project);
        state.ResumeTiming();
        view.after_edit_steps(snapshot, true, &words_before);
        benchmark::DoNotOptimize(view.project);
    }
}

// The steps with nothing known from an edit before: what an edit after undo, an opened
// project or a slider drag runs.
void steps_after_a_cut(benchmark::State& state, app::Brevel& view, const core::Project& before) {
    core::Project cut = before;
    cut_one_second(cut);
    for (auto _ : state) {
        state.PauseTiming();
        view.project = cut;
        state.ResumeTiming();
        app::word_steps_after_edit(view, before, true);
        benchmark::DoNotOptimize(view.project);
    }
}

// The main figure: the captions are the program's own, so a caption whose words only moved is
// taken back. One cut drops two words near the start, so every later line is re-chunked.
void BM_CaptionAndBleepStepsAfterACut(benchmark::State& state) {
    tavelin::test::TempDir dir;
    app::Brevel view(tavelin::bench::quiet_env(dir.path()));
    steps_in_an_edit_after_a_cut(state, view, tavelin::bench::captioned(bleeped_project()));
}

// The two-hour project's own captions hold 6 words where the view makes 3 a line, as after a
// change of "Words at a time": the first edit turns 3,000 captions into 6,000 lines, once.
void BM_CaptionAndBleepStepsAfterACutSixWordCaptions(benchmark::State& state) {
    tavelin::test::TempDir dir;
    app::Brevel view(tavelin::bench::quiet_env(dir.path()));
    steps_after_a_cut(state, view, bleeped_project());
}

// The caption step alone after the cut, with 3,000 words whose captions were deleted: each
// word the captions are made from is checked against that list and the hand-made captions.
void BM_CaptionStepAfterACut3000HiddenWords(benchmark::State& state) {
    tavelin::test::TempDir dir;
    app::Brevel view(tavelin::bench::quiet_env(dir.path()));
    core::Project p = tavelin::bench::captioned(bench::two_hour_project());
    const auto words = core::timeline_words(p, true);
    core::Json hidden = core::Json::array();
    for (std::size_t i = 0; i < words.size() && hidden.size() < 3000; i += 6)
        hidden.push_back(core::hidden_caption_word_value(words[i].asset_id, words[i].src_start,
                                                         words[i].src_end));
    (void)core::json::set_open_key(p, "hiddenCaptionWords", std::move(hidden));
    // The round's snapshot and words before are the edit's own, kept past the step: a real
    // edit keeps the snapshot as its undo step, and letting both go is no part of the step.
    std::optional<app::ProjectSnapshot> snapshot;
    std::optional<core::Project> words_before;
    for (auto _ : state) {
        state.PauseTiming();
        snapshot.reset();
        words_before.reset();
        view.edit([&](core::Project& q) { q = p; });
        snapshot = app::ProjectSnapshot::take(view.project, &view.undo_stack.back());
        words_before = app::words_before(view.project);
        cut_one_second(view.project);
        state.ResumeTiming();
        view.after_edit_steps(*snapshot, false, &*words_before);
        benchmark::DoNotOptimize(view.project);
    }
}

void BM_OneProjectCopy(benchmark::State& state) {
    tavelin::test::TempDir dir;
    const app::Brevel view(tavelin::bench::quiet_env(dir.path()));
    const core::Project p = tavelin::bench::captioned(bleeped_project());
    for (auto _ : state) {
        core::Project copy = p;
        benchmark::DoNotOptimize(copy);
    }
}

void BM_OneProjectCopySixWordCaptions(benchmark::State& state) {
    const core::Project p = bleeped_project();
    for (auto _ : state) {
        core::Project copy = p;
        benchmark::DoNotOptimize(copy);
    }
}

BENCHMARK(BM_TimelineWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseTranscriptText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptionAndBleepStepsAfterACut)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptionAndBleepStepsAfterACutSixWordCaptions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptionStepAfterACut3000HiddenWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneProjectCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneProjectCopySixWordCaptions)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    tavelin::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("BM_TimelineWords", "BM_ParseTranscriptText");
    reporter.print_ratio("BM_CaptionAndBleepStepsAfterACut", "BM_OneProjectCopy");
    reporter.print_ratio("BM_CaptionAndBleepStepsAfterACutSixWordCaptions",
                         "BM_OneProjectCopySixWordCaptions");
    benchmark::Shutdown();
}
