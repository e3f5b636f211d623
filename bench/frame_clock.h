#pragma once
// The clock, the middle value and the offscreen run the frame benchmarks share.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <string>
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

// Ends one frame timed by hand from t0 and c0: its milliseconds go under `name`, its CPU
// milliseconds under "`name` cpu", and the wall time becomes the iteration's time.
inline void end_timed_frame(benchmark::State& state,
                            std::map<std::string, std::vector<double>>& samples,
                            const std::string& name, std::chrono::steady_clock::time_point t0,
                            double c0) {
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    samples[name].push_back(ms);
    samples[name + " cpu"].push_back(thread_cpu_ms() - c0);
    state.SetIterationTime(ms / 1000);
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
