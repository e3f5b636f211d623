#pragma once
// The 20-s 1080p test clip with a keyframe every 60 frames that the decoding benchmarks
// measure on, made once in a folder of the benchmark's own under $TMPDIR, and the few
// timing helpers they share.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "tavelin_test/support.h"

namespace tavelin::bench {

constexpr double kGop60Seconds = 20.0;
constexpr double kGop60Fps = 30.0;

using SteadyClock = std::chrono::steady_clock;

inline std::filesystem::path bench_folder(const std::string& name) {
    const char* base = std::getenv("TMPDIR");
    const std::filesystem::path dir = std::filesystem::path(base && *base ? base : "/tmp") / name;
    std::filesystem::create_directories(dir);
    return dir;
}

// The clip in `folder`; the benchmark ends when ffmpeg can't make it.
inline std::string gop60_clip(const std::filesystem::path& folder) {
    const std::string out = (folder / "gop60-1080p.mp4").string();
    if (!std::filesystem::exists(out) &&
        test::run_quiet({"ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i",
                         "testsrc2=size=1920x1080:rate=30:duration=20", "-c:v", "libx264",
                         "-preset", "veryfast", "-g", "60", "-keyint_min", "60", "-sc_threshold",
                         "0", "-pix_fmt", "yuv420p", out}) != 0) {
        std::fprintf(stderr, "could not make the 1080p clip\n");
        std::exit(1);
    }
    return out;
}

inline double ms_since(SteadyClock::time_point t0) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - t0).count();
}

// CPU time of the whole process (decoder threads too): steadier than wall time under load.
inline double process_cpu_ms() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The value a share q of the samples lie below: 0.5 the median, 0.95 the 95th percentile.
inline double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * double(v.size())))];
}

}  // namespace tavelin::bench
