// The best moments' candidates and scores of two long transcripts, which the editor makes on
// the window's thread when "Find the best moments" is pressed, against a plain Python reference
// of the same rules on the same words (bench/moments_reference.py, timed inside Python so its
// start-up is left out): three hours of talk, and an hour of one-word sentences, the case
// that makes the most candidates. Our peak memory is printed beside each.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "posts/moment_scores.h"
#include "ratio_reporter.h"
#include "tavelin/core/json/value.h"
#include "tavelin_test/support.h"

namespace {

using namespace tavelin;

core::TimelineWord word(std::string text, double start, double end) {
    core::TimelineWord w;
    w.text = std::move(text);
    w.start = start;
    w.end = end;
    return w;
}

// Sentences of nine to fourteen words, 0.3 s a word, for three hours.
std::vector<core::TimelineWord> three_hours() {
    const char* vocabulary[] = {"here",  "is",      "what", "we",   "learned", "about",  "money",
                                "today", "because", "you",  "know", "the",     "reason", "story"};
    std::vector<core::TimelineWord> words;
    double t = 0;
    for (int i = 0; t < 3 * 3600; ++i) {
        const int length = 9 + i % 6;
        for (int j = 0; j < length; ++j) {
            std::string text = vocabulary[(i * 3 + j) % 14];
            if (j == length - 1) text += i % 5 == 0 ? "?" : ".";
            words.push_back(word(text, t, t + 0.25));
            t += 0.3;
        }
        t += i % 7 == 0 ? 0.8 : 0.1;
    }
    return words;
}

// "Yeah." every second for an hour.
std::vector<core::TimelineWord> one_word_sentences() {
    std::vector<core::TimelineWord> words;
    for (int i = 0; i < 3600; ++i) words.push_back(word("Yeah.", double(i), i + 0.5));
    return words;
}

double peak_megabytes() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return static_cast<double>(r.ru_maxrss) / 1024.0;
}

void run_ours(benchmark::State& state, const std::vector<core::TimelineWord>& words) {
    std::size_t found = 0;
    for (auto _ : state) {
        auto c = app::find_moment_candidates(words);
        found = c.list.size();
        benchmark::DoNotOptimize(c);
    }
    state.counters["candidates"] = static_cast<double>(found);
    state.counters["peak_MB"] = peak_megabytes();
}

void run_reference(benchmark::State& state, const std::vector<core::TimelineWord>& words) {
    tavelin::test::TempDir dir;
    core::Json list = core::Json::array();
    for (const auto& w : words) list.push_back(core::Json::array({w.text, w.start, w.end}));
    const std::string input = (dir.path() / "words.json").string();
    std::ofstream(input) << list.dump();
    const std::string script =
        (std::filesystem::path(__FILE__).parent_path() / "moments_reference.py").string();
    for (auto _ : state) {
        const std::string out = (dir.path() / "seconds").string();
        const std::string command =
            "python3 '" + script + "' '" + input + "' 1 > '" + out + "' 2>/dev/null";
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("python3 failed");
            return;
        }
        double seconds = 0;
        std::ifstream(out) >> seconds;
        state.SetIterationTime(seconds);
    }
}

void BM_ThreeHours(benchmark::State& state) {
    run_ours(state, three_hours());
}
void BM_ThreeHoursReference(benchmark::State& state) {
    run_reference(state, three_hours());
}
void BM_OneWordSentences(benchmark::State& state) {
    run_ours(state, one_word_sentences());
}
void BM_OneWordSentencesReference(benchmark::State& state) {
    run_reference(state, one_word_sentences());
}
BENCHMARK(BM_ThreeHours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreeHoursReference)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneWordSentences)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneWordSentencesReference)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    tavelin::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("BM_ThreeHours", "BM_ThreeHoursReference/iterations:1/manual_time");
    reporter.print_ratio("BM_OneWordSentences",
                         "BM_OneWordSentencesReference/iterations:1/manual_time");
    benchmark::Shutdown();
    return 0;
}
