// One render of the Filters panel (the Look tool) with no look and with 200 looks in the
// add-ons folder: the 200 may cost at most 2 ms more than none. Printed beside it, in the same
// run, what each render cost before the lists were kept under their folder's time: the
// folder listed and every file's time read, for 200 looks and 200 LUTs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "brevel/brevel.h"
#include "inspector/saved_looks.h"
#include "library/addons.h"
#include "ratio_reporter.h"
#include "tavelin/core/records/addon_lists.h"
#include "tavelin_test/support.h"
#include "tools/clip_commands.h"
#include "tools/filters_panel.h"
#include "ui/ui.h"

namespace {

namespace fs = std::filesystem;
using namespace tavelin;

struct Panel {
    test::TempDir dir;
    ui::App app;
    ui::Entity<app::Brevel> view;
    app::ToolClip tool;

    explicit Panel(int looks) {
        const fs::path addons = dir / "Add-ons";
        fs::create_directories(addons / "looks");
        fs::create_directories(addons / "luts");
        for (int i = 0; i < looks; ++i) {
            std::ofstream(addons / "looks" / ("look " + std::to_string(i) + ".json"))
                << R"({"look":{"filter":"warm"},"grade":{"glow":0.2},"name":"Look )" << i << "\"}";
            std::ofstream(addons / "luts" / ("lut " + std::to_string(i) + ".cube"))
                << "LUT_3D_SIZE 2\n";
        }
        app::StartupEnv env = app::StartupEnv::from(
            [data = (dir / "Projects").string()](const char* n) -> std::optional<std::string> {
                if (std::string_view(n) == "BREVEL_DATA_DIR") return data;
                return std::nullopt;
            });
        env.no_sound = true;
        view = app::Brevel::create_with(app, nullptr, std::move(env));
        tool.clip.id = "c1";
        tool.clip.asset_id = "a1";
        tool.kind = core::AssetKind::Video;
    }
    std::size_t render() {
        return view.update(app, [&](app::Brevel& b, ui::Ctx<app::Brevel>& cx) {
            ui::Box panel = ui::div();
            app::add_filters_section(panel, b, tool, false, cx);
            return panel.kids().size();
        });
    }
    fs::path addons() const { return dir / "Add-ons"; }
};

void BM_FiltersPanelRender(benchmark::State& state) {
    Panel p(static_cast<int>(state.range(0)));
    p.render();
    for (auto _ : state) benchmark::DoNotOptimize(p.render());
    state.counters["looks"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FiltersPanelRender)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond);

// What each render asked of the disk before: both folders listed and every file's time read.
void BM_PreviousFolderReads(benchmark::State& state) {
    Panel p(200);
    for (auto _ : state) {
        for (const auto& [sub, ext] : {std::pair{"looks", "json"}, std::pair{"luts", "cube"}}) {
            const auto files = app::addon_files_in(p.addons(), sub, ext);
            benchmark::DoNotOptimize(core::addon_fingerprint(files));
        }
    }
}
BENCHMARK(BM_PreviousFolderReads)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double none = reporter.time_of("BM_FiltersPanelRender/0");
    const double many = reporter.time_of("BM_FiltersPanelRender/200");
    const double before = reporter.time_of("BM_PreviousFolderReads");
    if (none > 0 && many > 0) {
        std::printf("200 looks cost %.3f ms more per render than none (target <= 2 ms)\n",
                    many - none);
        if (before > 0)
            std::printf(
                "before, each render also listed both folders and read 400 file times: "
                "+%.3f ms, about %.3f ms a render with 200 looks\n",
                before, many + before);
    }
    benchmark::Shutdown();
    return 0;
}
