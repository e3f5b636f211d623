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

}  // namespace tavelin::bench
