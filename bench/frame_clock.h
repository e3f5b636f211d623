#pragma once
// The clock, the middle value and the offscreen run the frame benchmarks share.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <ctime>
#include <vector>

namespace tavelin::bench {

// This thread's CPU time in milliseconds: steadier than wall time on a loaded machine.
inline double thread_cpu_ms() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs the registered benchmarks in an offscreen application of their own.
inline void run_offscreen(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

// Each iteration draws the window's next frame anew, timed by the window's own clock (render,
// layout, prepaint and paint); record gets the timing, its milliseconds and the CPU time.
template <class Window, class Image, class Record>
void time_window_frames(benchmark::State& state, Window& window, Image& target, Record record) {
    for (auto _ : state) {
        window.refresh();
        const double c0 = thread_cpu_ms();
        window.draw_into(target);
        const double cpu = thread_cpu_ms() - c0;
        const auto& t = window.last_frame_timing();
        if (!t.rendered) state.SkipWithError("the frame was not rendered anew");
        const double ms = t.render_layout_ms + t.prepaint_ms + t.paint_ms;
        record(t, ms, cpu);
        state.SetIterationTime(ms / 1000);
        QCoreApplication::processEvents();
    }
}

}  // namespace tavelin::bench
