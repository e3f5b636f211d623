// Five post requests on the tiny writer model through the editor's runner, against the same
// requests piped into penwright from the shell: the runner should add no cost of its own.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "posts/post_text.h"
#include "posts/writer_client.h"
#include "ratio_reporter.h"
#include "tavelin/core/json/writer.h"
#include "tavelin_test/support.h"
#include "tiny_model.h"

namespace {

using namespace tavelin;
namespace fs = std::filesystem;

struct Fixture {
    tavelin::test::TempDir dir;
    fs::path model = dir.path() / "tiny.gguf";
    fs::path requests = dir.path() / "requests.json";
    fs::path penwright = fs::path(TAVELIN_BENCH_BIN) / "penwright";
    std::vector<app::WriterItem> items;
    Fixture() {
        writer::fixture::TinyModel spec;
        spec.weight_seed = 7;
        if (auto failure = writer::fixture::write_tiny_model(model.string(), spec);
            !failure.empty())
            std::abort();
        core::Json batch = core::Json::array();
        for (std::size_t p = 0; p < app::kPostPlatformCount; ++p) {
            items.push_back({p, app::build_post_request(p, 0, "hello there, this is a talk", 1)});
            batch.push_back(items.back().request);
        }
        tavelin::test::write_file(requests, core::json::write(batch, core::json::Layout::Compact));
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_PostsRunner(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        app::WriterSlot slot;
        app::PostsResults results;
        auto done = app::run_writer_for_posts(f.penwright, f.model, f.items, slot, results,
                                              [](app::PostsMessage) { return true; });
        if (!done) state.SkipWithError(done.error().message.c_str());
    }
}
// Single runs, five of each in a random order between the two: the writer's own pace swings
// with the machine's load, and interleaving gives both forms the same swings.
BENCHMARK(BM_PostsRunner)
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PenwrightFromShell(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string command = "'" + f.penwright.string() + "' '" + f.model.string() + "' < '" +
                                f.requests.string() + "' > /dev/null 2>&1";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("penwright failed");
}
BENCHMARK(BM_PenwrightFromShell)
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("BM_PostsRunner/iterations:1/repeats:5/real_time_median",
                         "BM_PenwrightFromShell/iterations:1/repeats:5/real_time_median");
    std::printf("target: at most 1.05\n");
    return 0;
}
