// Home's list of 300 stored projects (each with 40 clips) against reading the same files and
// parsing them with nlohmann alone; prints the ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "brevel/project_store.h"
#include "ratio_reporter.h"
#include "tavelin/core/project/ids.h"
#include "tavelin_test/support.h"

using namespace tavelin;

namespace {

// Compares listing a folder of projects through ProjectStore::list with plainly reading and
// parsing the files in it. Both benchmarks call folder() before their timed loop, and whichever
// comes first fills it, so writing the projects is not measured. main prints the ratio from the
// times the reporter gathered.
constexpr int kProjects = 300;

// The static flag's initialiser runs once and saves the projects; later calls just return the
// path. The folder is static as well and so lasts until the program ends.
const std::filesystem::path& folder() {
    static tavelin::test::TempDir dir;
    static const bool filled = [] {
        app::ProjectStore store{dir.path()};
        for (int n = 0; n < kProjects; ++n) {
            core::Project p = core::new_project("Project " + std::to_string(n));
            // Days run from 01 to 28 and then repeat, with a zero put before one digit: n = 8
            // gives 09, n = 9 gives 10, and n = 28 gives 01 again.
            p.updated_at = "2026-01-" + std::string(n % 28 < 9 ? "0" : "") +
                           std::to_string(n % 28 + 1) + "T10:00:00.000Z";
            core::Asset a;
            a.id = "asset";
            a.src = "/media/a.mp4";
            a.duration = 600;
            p.assets[a.id] = a;
            for (int i = 0; i < 40; ++i) {
                core::MediaClip m;
                m.id = core::new_id();
                // Relies on new_project giving at least two tracks.
                m.track_id = p.tracks[1].id;
                m.asset_id = a.id;
                // The clips follow one another without gaps. The last one reads its source from
                // 117 to 119 s, well within the asset's 600.
                m.start = i * 2.0;
                m.duration = 2.0;
                m.source_in = i * 3.0;
                p.clips[m.id] = core::Clip(m);
            }
            (void)store.save(p);
        }
        return true;
    }();
    (void)filled;
    return dir.path();
}

void BM_ProjectStoreList(benchmark::State& state) {
    const auto& dir = folder();
    for (auto _ : state) {
        auto list = app::ProjectStore::list(dir);
        benchmark::DoNotOptimize(list);
    }
}

void BM_PeerReadAndParse(benchmark::State& state) {
    const auto& dir = folder();
    for (auto _ : state) {
        std::size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            // Skips whatever else the folder may hold.
            if (e.path().extension() != ".json") continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            core::Json v = core::Json::parse(text.str());
            // Adding up the sizes gives the parsed values a use, so the parsing can't be optimised
            // away.
            n += v.size();
        }
        benchmark::DoNotOptimize(n);
    }
}

BENCHMARK(BM_ProjectStoreList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerReadAndParse)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    tavelin::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("BM_ProjectStoreList", "BM_PeerReadAndParse");
    benchmark::Shutdown();
}
