#pragma once
// Timing a child command as a whole: wall seconds and the processor seconds it and its own
// children used, for benchmarks that compare whole programs.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tavelin_test/support.h"

namespace tavelin::bench {

struct Timing {
    double wall = 0.0;
    double cpu = 0.0;
};

inline double child_cpu() {
    rusage r{};
    getrusage(RUSAGE_CHILDREN, &r);
    auto s = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return s(r.ru_utime) + s(r.ru_stime);
}

// Runs argv to its end; a failing command ends the benchmark program.
inline Timing timed(const std::vector<std::string>& argv) {
    const double c0 = child_cpu();
    const auto t0 = std::chrono::steady_clock::now();
    if (tavelin::test::run_quiet(argv) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0].c_str());
        std::exit(1);
    }
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(),
            child_cpu() - c0};
}

// The ffmpeg peers' output: the settings our export uses (x264 fast, 12 Mb/s, a keyframe every
// 60, AAC 192k, index first), appended to a command that has its inputs and maps.
inline void peer_encoding(std::vector<std::string>& argv, const std::string& out) {
    argv.insert(argv.end(), {"-c:v", "libx264", "-preset", "fast", "-b:v", "12M", "-g", "60",
                             "-c:a", "aac", "-b:a", "192k", "-movflags", "+faststart", out});
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace tavelin::bench
