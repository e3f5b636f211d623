// Two costs of the timeline toolbar's work. The voice-over's WAV sink writing ten minutes of
// 48 kHz mono from blocks already in memory, beside sox writing the same length of tone; and
// the split button on the two-hour project (the command, then the next frame of the editor)
// beside the core split on a copy of the project, which is the least any split must do.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "brevel/brevel.h"
#include "brevel/timeline.h"
#include "brevel/timeline_tools.h"
#include "captioned_project.h"
#include "editor_window.h"
#include "frame_clock.h"
#include "ratio_reporter.h"
#include "tavelin/media/capture/sound_sink.h"
#include "tavelin_test/support.h"
#include "two_hour_project.h"

namespace {

using namespace tavelin;
using app::Brevel;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kRate = 48000;
constexpr int kSeconds = 600;
constexpr std::size_t kBlock = 1024;

void BM_WavSink_TenMinutes(benchmark::State& state) {
    tavelin::test::TempDir dir;
    // The blocks a microphone callback would have handed over, made before the clock runs.
    std::vector<media::SoundBlock> blocks;
    const std::size_t total = std::size_t{kRate} * kSeconds;
    for (std::size_t at = 0; at < total; at += kBlock) {
        media::SoundBlock b(std::min(kBlock, total - at));
        for (std::size_t i = 0; i < b.size(); ++i)
            b[i] = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * (at + i) / kRate);
        blocks.push_back(std::move(b));
    }
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = blocks;
        state.ResumeTiming();
        auto sink =
            media::SoundSink::open(dir.path() / ("o" + std::to_string(n++) + ".wav"), kRate, 1);
        if (!sink) {
            state.SkipWithError(sink.error().message.c_str());
            return;
        }
        for (auto& b : copy) (*sink)->send(std::move(b));
        (*sink)->close();
        if ((*sink)->frames_written() != total) state.SkipWithError("frames");
    }
}
// A fixed count: each round first copies 115 MB of blocks, which a time target would repeat
// for minutes.
BENCHMARK(BM_WavSink_TenMinutes)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Sox_TenMinutes(benchmark::State& state) {
    tavelin::test::TempDir dir;
    const std::string cmd =
        "cd '" + dir.path().string() + "' && sox -n -r 48000 -c 1 -b 16 o.wav synth 600 sine 440";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("sox failed");
}
BENCHMARK(BM_Sox_TenMinutes)->Unit(benchmark::kMillisecond)->Iterations(5);

struct Editor : bench::EditorWindow {
    Editor()
        : EditorWindow([](Brevel& b) {
              b.project = bench::captioned_two_hour_project();
              b.playhead = 3605.0;
          }) {}
};

Editor& editor() {
    static Editor e;
    return e;
}

void BM_SplitButton_TwoHours(benchmark::State& state) {
    auto& e = editor();
    double frame_ms = 0, frame_cpu_ms = 0;
    int frames = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        e.view.update(e.app, [](Brevel& b, ui::Ctx<Brevel>& cx) {
            run_timeline_tool(b, app::kToolSplit);
            cx.notify();
        });
        const auto t1 = Clock::now();
        const double c1 = bench::thread_cpu_ms();
        e.redraw();
        frame_cpu_ms += bench::thread_cpu_ms() - c1;
        const auto t2 = Clock::now();
        frame_ms += std::chrono::duration<double, std::milli>(t2 - t1).count();
        ++frames;
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
        e.view.update(e.app, [&](Brevel& b, ui::Ctx<Brevel>&) {
            if (b.undo_stack.size() != 1) state.SkipWithError("no undo step");
            b.undo();
            b.redo_stack.clear();
        });
        QCoreApplication::processEvents();
    }
    // The drawing's share of each press: the part that should follow what the screen shows.
    if (frames > 0) {
        state.counters["frame_ms"] = frame_ms / frames;
        state.counters["frame_cpu_ms"] = frame_cpu_ms / frames;
    }
}
BENCHMARK(BM_SplitButton_TwoHours)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// The frame alone after a split, the one before it drawn before the split as in the editor
// (the split button's rounds leave the last frame drawn after the previous split, so little
// of the window is painted again there).
void BM_FrameAfterSplit_TwoHours(benchmark::State& state) {
    auto& e = editor();
    for (auto _ : state) {
        e.view.update(e.app, [](Brevel& b, ui::Ctx<Brevel>& cx) {
            run_timeline_tool(b, app::kToolSplit);
            cx.notify();
        });
        const auto t0 = Clock::now();
        e.redraw();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        e.view.update(e.app, [&](Brevel& b, ui::Ctx<Brevel>&) {
            b.undo();
            b.redo_stack.clear();
        });
        e.redraw();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_FrameAfterSplit_TwoHours)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_CoreSplitOnACopy_TwoHours(benchmark::State& state) {
    const core::Project start = bench::captioned_two_hour_project();
    for (auto _ : state) {
        core::Project copy = start;
        auto made = copy.split_at(3605.0, {});
        benchmark::DoNotOptimize(made);
    }
}
BENCHMARK(BM_CoreSplitOnACopy_TwoHours)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
    // The editor's window needs Qt's application, offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    tavelin::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("BM_WavSink_TenMinutes/iterations:5", "BM_Sox_TenMinutes/iterations:5");
    reporter.print_ratio("BM_SplitButton_TwoHours/min_time:2.000/manual_time",
                         "BM_CoreSplitOnACopy_TwoHours/min_time:2.000");
    benchmark::Shutdown();
    return 0;
}
