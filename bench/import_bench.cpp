// Bringing 40 files in (2 s testsrc2 videos with sound, songs, pictures) through
// Brevel::import_files, probe and test decode included, from the call until the result is
// applied, against ffprobe -show_format -show_streams of the same files one after another.
// Prints the wall-time ratio (below 1: ours is faster) and the longest pass of the window's
// event loop meanwhile, which is how long the window stopped answering at worst.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "brevel/brevel.h"
#include "library/import.h"
#include "library/state.h"
#include "quiet_view.h"
#include "ratio_reporter.h"
#include "tavelin_test/support.h"

namespace {

namespace fs = std::filesystem;

// Measures an import from the call to the last applied result, and how long the event loop was
// held up meanwhile. The first benchmark to run builds the shared Fixture with ffmpeg before its
// timed loop, and both then work on the same list of files. The import goes on while the benchmark
// turns the event loop itself, so a long pass there shows up in worst_stall_ms. main prints that
// figure after the ratio.
constexpr int kFiles = 40;

// Owns the temporary folder and the paths of the files in it, which stay valid as long as the
// fixture does.
struct Fixture {
    tavelin::test::TempDir dir;
    std::vector<fs::path> files;
    Fixture() {
        for (int i = 0; i < kFiles; ++i) {
            const fs::path out = dir.path() / ("f" + std::to_string(i));
            std::string cmd;
            // The kinds take turns, so 40 files are 14 videos, 13 songs and 13 pictures.
            switch (i % 3) {
                case 0:
                    cmd =
                        "ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=640x360:rate=30:"
                        "duration=2 -f lavfi -i sine=duration=2 -pix_fmt yuv420p -shortest '" +
                        out.string() + ".mp4'";
                    files.push_back(out.string() + ".mp4");
                    break;
                case 1:
                    cmd = "ffmpeg -loglevel error -y -f lavfi -i sine=frequency=330:duration=4 '" +
                          out.string() + ".wav'";
                    files.push_back(out.string() + ".wav");
                    break;
                default:
                    cmd =
                        "ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=800x800 "
                        "-frames:v 1 '" +
                        out.string() + ".png'";
                    files.push_back(out.string() + ".png");
                    break;
            }
            // Stops at once if a file can't be made, since both sides count on the full set.
            if (std::system(cmd.c_str()) != 0) std::abort();
        }
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Kept outside the benchmark so that main can print it after the run.
double worst_stall_ms = 0.0;

void BM_ImportFiles(benchmark::State& state) {
    Fixture& f = fixture();
    tavelin::ui::App app;
    tavelin::test::TempDir data;
    auto view =
        tavelin::app::Brevel::create_with(app, nullptr, tavelin::bench::quiet_env(data.path()));
    for (auto _ : state) {
        // Starts from an empty project, so that the asset count checked below comes from this
        // import alone.
        view.update(app, [](tavelin::app::Brevel& b, auto&) { b.start_new_project(); });
        view.update(app, [&](tavelin::app::Brevel& b, auto&) { import_files(b, f.files); });
        QElapsedTimer pass;
        while (view.read().library->pending_imports > 0) {
            pass.start();
            // The limit of 5 ms stops the loop from taking up further events but can't interrupt a
            // handler that is already running. A handler of 80 ms therefore makes a pass of at
            // least 80 ms, and that is what the maximum records.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            worst_stall_ms = std::max(worst_stall_ms, double(pass.nsecsElapsed()) / 1e6);
        }
        // An import that dropped files would look faster than it is, so it is reported as an error
        // instead of a time.
        if (view.read().project.assets.size() != std::size_t(kFiles))
            state.SkipWithError("not every file came in");
    }
}
// Wall time is needed here, because CPU time of this thread would miss work done in other threads
// or processes.
BENCHMARK(BM_ImportFiles)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_FfprobeOneAfterAnother(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        for (const fs::path& p : f.files) {
            // The output is thrown away, so printing it doesn't count against ffprobe.
            const std::string cmd =
                "ffprobe -v error -show_format -show_streams '" + p.string() + "' >/dev/null";
            if (std::system(cmd.c_str()) != 0) state.SkipWithError("ffprobe failed");
        }
}
BENCHMARK(BM_FfprobeOneAfterAnother)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Must come before the application object, which picks its platform when it is made.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    tavelin::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The library adds the fixed iteration count and the real-time mark to the names, so they have
    // to be given here with both endings.
    reporter.print_ratio("BM_ImportFiles/iterations:1/real_time",
                         "BM_FfprobeOneAfterAnother/iterations:1/real_time");
    std::printf("longest stall of the window while importing: %.1f ms\n", worst_stall_ms);
    benchmark::Shutdown();
    return 0;
}
