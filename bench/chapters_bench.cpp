// Chapters from three hours of words (about 30,000), which the editor makes on the window's
// thread when the user clicks, against a plain Python reference of the same steps on the same
// words (bench/chapters_reference.py, timed inside Python so its start-up is left out).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ratio_reporter.h"
#include "tavelin/core/json/value.h"
#include "tavelin/core/transcript/chapters.h"
#include "tavelin_test/support.h"

namespace {

using namespace tavelin;

// Both benchmarks work on the same made-up talk, which comes out identical on each call. Ours
// calls make_chapters directly, while the reference gets the words and the length through a JSON
// file and reports its own seconds through another. main then prints the ratio of the two.
const double kLength = 3 * 3600;

// Six topics in turn, forty sentences each, a longer pause every seventh sentence.
std::vector<core::SpokenWord> talk() {
    const char* topics[] = {"camera lens shutter aperture", "garden flower soil water",
                            "engine wheel brake gear",      "recipe flour sugar oven",
                            "market price stock trade",     "planet orbit star comet"};
    std::vector<core::SpokenWord> words;
    double t = 0;
    // A sentence has 8 words, so the loop ends after 3750 sentences with exactly 30,000 words.
    // With the pauses they fill about 10,447 s, which stays within the 10,800 s of kLength.
    for (int i = 0; words.size() < 30000; ++i) {
        // Sentences 0 to 39 use the first topic and 40 to 79 the second; sentence 240 returns to
        // the first.
        std::string sentence = std::string("so the ") + topics[(i / 40) % 6] + " works here.";
        std::size_t at = 0;
        while (at < sentence.size()) {
            std::size_t space = sentence.find(' ', at);
            // The last word has no space after it, so it runs to the end of the sentence and keeps
            // its full stop; the next position then lies past the end and stops the loop.
            if (space == std::string::npos) space = sentence.size();
            words.push_back({sentence.substr(at, space - at), t, t + 0.25});
            t += 0.3;
            at = space + 1;
        }
        // The last word already ended 0.05 s before t, so the silence between sentences is 1.55 s
        // or 0.25 s.
        t += i % 7 == 0 ? 1.5 : 0.2;
    }
    return words;
}

void BM_MakeChapters(benchmark::State& state) {
    const auto words = talk();
    for (auto _ : state) benchmark::DoNotOptimize(core::make_chapters(words, kLength));
}
BENCHMARK(BM_MakeChapters)->Unit(benchmark::kMillisecond);

void BM_PythonReference(benchmark::State& state) {
    tavelin::test::TempDir dir;
    core::Json words = core::Json::array();
    for (const auto& w : talk()) words.push_back(core::Json::array({w.text, w.start, w.end}));
    core::Json data = core::Json::object({{"words", words}, {"length", kLength}});
    const std::string input = (dir.path() / "words.json").string();
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // Python opens it.
    std::ofstream(input) << data.dump();
    // Looks beside this source file at its path from the build, so the source tree must still be
    // there when the benchmark runs.
    const std::string script =
        (std::filesystem::path(__FILE__).parent_path() / "chapters_reference.py").string();
    for (auto _ : state) {
        const std::string out = (dir.path() / "seconds").string();
        const std::string command = "python3 '" + script + "' '" + input + "' 1 > '" + out + "'";
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("python3 failed");
            return;
        }
        double seconds = 0;
        std::ifstream(out) >> seconds;
        // Reports the seconds Python printed; UseManualTime makes the library use them instead of
        // its own clock, which would include starting the process.
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_PythonReference)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    tavelin::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The reference's name carries suffixes for its fixed iterations and manual time; ours sets
    // neither, so its name is bare.
    reporter.print_ratio("BM_MakeChapters", "BM_PythonReference/iterations:3/manual_time");
    benchmark::Shutdown();
    return 0;
}
