// The template list with 200 add-on files in the downloads and add-ons folders. Cold (a folder
// touched first, so the files are read again) against reading and parsing the same files with
// nlohmann alone (target <= 1.5); warm (the cache hit the picker and the sample bar pay on
// every frame) against copying the same 322 records (target <= 2). Last, a template of 1 000 to
// 100 000 slots applied to a new project: the time a slot should stay flat as slots grow.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "library/addon_folders.h"
#include "ratio_reporter.h"
#include "tavelin/core/json/record.h"
#include "tavelin_test/support.h"
#include "text/template_apply.h"
#include "text/template_catalogue.h"

namespace fs = std::filesystem;
using namespace tavelin;

namespace {

constexpr int kAddons = 200;

struct Folders {
    tavelin::test::TempDir root;
    fs::path downloads = root / "Library downloads" / "templates";
    fs::path addons = root / "Add-ons" / "templates";
    std::vector<fs::path> files;

    Folders() {
        fs::create_directories(downloads);
        fs::create_directories(addons);
        app::set_library_downloads_dir(root / "Library downloads");
        // Add-ons shaped like the catalogue's own entries, half in each folder.
        const auto& builtin = app::builtin_templates();
        for (int i = 0; i < kAddons; ++i) {
            core::Template t = builtin[std::size_t(i) % builtin.size()];
            t.key = "addon-" + std::to_string(i);
            t.name += " " + std::to_string(i);
            const fs::path file =
                (i % 2 ? addons : downloads) / ("addon-" + std::to_string(i) + ".json");
            tavelin::test::write_file(file, core::json::to_text(t));
            files.push_back(file);
        }
    }
};

Folders& folders() {
    static Folders f;
    return f;
}

std::string read_whole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_AllTemplates_Cold(benchmark::State& state) {
    Folders& f = folders();
    auto when = fs::last_write_time(f.addons);
    for (auto _ : state) {
        state.PauseTiming();
        when += std::chrono::seconds(1);
        fs::last_write_time(f.addons, when);
        state.ResumeTiming();
        auto all = app::all_templates();
        if (all.size() != 122 + kAddons) state.SkipWithError("add-ons missing");
        benchmark::DoNotOptimize(all);
    }
}

void BM_ReadAndParse_Nlohmann(benchmark::State& state) {
    Folders& f = folders();
    for (auto _ : state)
        for (const fs::path& file : f.files) {
            auto value = core::Json::parse(read_whole(file));
            benchmark::DoNotOptimize(value);
        }
}

void BM_AllTemplates_Warm(benchmark::State& state) {
    (void)folders();
    if (app::all_templates().size() != 122 + kAddons) state.SkipWithError("add-ons missing");
    for (auto _ : state) {
        auto all = app::all_templates();
        benchmark::DoNotOptimize(all);
    }
}

void BM_CopyRecords(benchmark::State& state) {
    (void)folders();
    const std::vector<core::Template> records = app::all_templates();
    for (auto _ : state) {
        std::vector<core::Template> copy = records;
        benchmark::DoNotOptimize(copy);
    }
}

void BM_ApplyManySlots(benchmark::State& state) {
    core::Project project = core::new_project("Bench");
    core::Asset video;
    video.id = video.name = "v";
    video.src = "/nowhere/v.mp4";
    video.kind = core::AssetKind::Video;
    video.duration = 600.0;
    video.width = 1920;
    video.height = 1080;
    project.assets.emplace(video.id, video);
    core::Template t = app::builtin_templates().front();
    t.slots.assign(std::size_t(state.range(0)), 0.5);
    t.titles.clear();
    for (auto _ : state) {
        core::Project p = project;
        app::apply_template(p, t, {"v"});
        benchmark::DoNotOptimize(p);
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_AllTemplates_Cold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndParse_Nlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllTemplates_Warm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyRecords)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApplyManySlots)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    tavelin::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("BM_AllTemplates_Cold", "BM_ReadAndParse_Nlohmann");
    std::printf("(target <= 1.5)\n");
    reporter.print_ratio("BM_AllTemplates_Warm", "BM_CopyRecords");
    std::printf("(target <= 2)\n");
    benchmark::Shutdown();
}
