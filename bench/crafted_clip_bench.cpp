// A project file can hold a clip with any number of keys the program does not model, or an
// object of any size inside a clip. Reading must take the same time per member however many
// there are: the time per member at 1,000 and at 100,000 members, and their ratio (near 1
// when reading is linear).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tavelin/core/json/text_reader.h"
#include "tavelin/core/project/clip.h"

namespace json = tavelin::core::json;
using tavelin::core::Clip;

namespace {

// Ends in a comma, and kTail opens with a member, so whatever goes between must be empty or end in
// a comma itself.
const char* kHead = R"({"type":"text","id":"c","trackId":"t","start":0,"duration":1,"text":"x",)";
const char* kTail = R"("transform":[0,0,1,0,1]})";

// For 2 and "key" the result is "key0":0,"key1":1, with the trailing comma that
// clip_with_unknown_keys needs.
std::string members(int count, const char* prefix) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += "\"" + std::string(prefix) + std::to_string(i) + "\":" + std::to_string(i) + ",";
    return out;
}

std::string clip_with_unknown_keys(int count) {
    return kHead + members(count, "unknown") + R"("style":{},)" + kTail;
}

std::string clip_with_large_style(int count) {
    std::string inner = members(count, "key");
    // Nothing follows inside the style object, so the last comma has to go. count must be at least
    // 1, as pop_back on an empty string is undefined.
    inner.pop_back();
    return kHead + std::string(R"("style":{)") + inner + "}," + kTail;
}

void read_clip(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        auto clip = json::from_text<Clip>(text);
        if (!clip) state.SkipWithError(clip.error().message.c_str());
        benchmark::DoNotOptimize(clip);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_UnknownKeys(benchmark::State& state) {
    read_clip(state, clip_with_unknown_keys(static_cast<int>(state.range(0))));
}
// PerMemberReporter looks these two counts up by value and converts from milliseconds, so counts
// and unit must change together with it.
BENCHMARK(BM_UnknownKeys)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_NestedObject(benchmark::State& state) {
    read_clip(state, clip_with_large_style(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_NestedObject)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

class PerMemberReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            // "BM_UnknownKeys/1000" splits into the table key and the count 1000; a run of 0.25 ms
            // then gives 0.25 * 1e6 / 1000 = 250 ns a member. std::stod throws on a name without a
            // number there, so each benchmark needs an argument.
            const auto slash = run.benchmark_name().find('/');
            const std::string name = run.benchmark_name().substr(0, slash);
            const double count = std::stod(run.benchmark_name().substr(slash + 1));
            // Adjusted times are in the benchmark's unit (milliseconds).
            real_ns_[name][static_cast<int>(count)] = run.GetAdjustedRealTime() * 1e6 / count;
            cpu_ns_[name][static_cast<int>(count)] = run.GetAdjustedCPUTime() * 1e6 / count;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void print() const {
        print("real", real_ns_);
        print("cpu", cpu_ns_);
    }

private:
    using Table = std::map<std::string, std::map<int, double>>;

    // Quadratic reading would push the ratio towards 100, the factor between the two counts.
    static void print(const char* what, const Table& table) {
        std::printf("\nread time per member (ns, %s):\n", what);
        for (const auto& [name, by_count] : table) {
            auto small = by_count.find(1000);
            auto large = by_count.find(100000);
            // A filter on the command line can leave out one size; without both there is no ratio.
            if (small == by_count.end() || large == by_count.end()) continue;
            std::printf("  %-16s at 1,000: %8.1f  at 100,000: %8.1f  ratio %.2f\n", name.c_str(),
                        small->second, large->second, large->second / small->second);
        }
    }

    Table real_ns_;
    Table cpu_ns_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows, so whatever remains is a mistake and stops the
    // program before any timing.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    PerMemberReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The tables fill up in ReportRuns, so they can be printed only after the runs.
    reporter.print();
    return 0;
}
