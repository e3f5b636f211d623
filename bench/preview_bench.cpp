// The editor's small pictures and its stage preview against the ffmpeg command line, on a 1080p
// clip with a keyframe every 60 frames:
// - a thumbnail (256 x 160 reader, one picture) at 100 random times, against
//   `ffmpeg -ss t -i f -frames:v 1 -vf scale=256:144 -f rawvideo -pix_fmt bgra -`;
// - scrubbing: 200 render requests along a seeded drag (1 to 15 frames each way), each sent
//   after the last reply, from request to picture, on the source and on its preview copy,
//   beside `ffmpeg -ss t` to one raw picture at the same times.
// - memory: six readers at the largest preview size, each stepping backwards frame by frame, as
//   the engine's six open readers do while the user scrubs back over six clips.
// - a preview copy of a 6-s 3840x2160 clip with one keyframe, wall and processor time.
// Prints medians, 95th percentiles and the ratio of the medians.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/preview_engine.h"
#include "tavelin/media/picture_memory.h"
#include "tavelin/media/preview_copy.h"
#include "tavelin/media/tiles.h"
#include "tavelin/media/video_reader.h"
#include "tavelin_test/support.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
constexpr double kClipSeconds = 20.0;
constexpr double kFps = 30.0;

fs::path bench_dir() {
    const char* base = std::getenv("TMPDIR");
    fs::path dir = fs::path(base && *base ? base : "/tmp") / "tavelin-preview-bench";
    fs::create_directories(dir);
    return dir;
}

const std::string& clip() {
    static const std::string path = [] {
        const std::string out = (bench_dir() / "gop60-1080p.mp4").string();
        if (!fs::exists(out) &&
            tavelin::test::run_quiet({"ffmpeg",
                                      "-nostdin",
                                      "-y",
                                      "-f",
                                      "lavfi",
                                      "-i",
                                      "testsrc2=size=1920x1080:rate=30:duration=20",
                                      "-c:v",
                                      "libx264",
                                      "-preset",
                                      "veryfast",
                                      "-g",
                                      "60",
                                      "-keyint_min",
                                      "60",
                                      "-sc_threshold",
                                      "0",
                                      "-pix_fmt",
                                      "yuv420p",
                                      out}) != 0) {
            std::fprintf(stderr, "could not make the 1080p clip\n");
            std::exit(1);
        }
        return out;
    }();
    return path;
}

const std::string& copy_of_clip() {
    static const std::string path = [] {
        const fs::path out = bench_dir() / "gop60-1080p-copy.mp4";
        if (!fs::exists(out)) {
            std::atomic<bool> stop{false};
            if (!tavelin::media::write_preview_copy(clip(), out, stop, {})) {
                std::fprintf(stderr, "could not make the preview copy\n");
                std::exit(1);
            }
        }
        return out.string();
    }();
    return path;
}

double since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * double(v.size())))];
}

double ffmpeg_picture(const std::string& file, double t, const char* filter) {
    std::vector<std::string> argv = {"ffmpeg", "-nostdin",        "-y", "-loglevel", "error",
                                     "-ss",    std::to_string(t), "-i", file,        "-frames:v",
                                     "1"};
    if (filter) argv.insert(argv.end(), {"-vf", filter});
    argv.insert(argv.end(), {"-f", "rawvideo", "-pix_fmt", "bgra", "-"});
    const auto t0 = Clock::now();
    tavelin::test::run_quiet(argv);
    return since(t0);
}

double peak_rss_mib() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_maxrss) / 1024.0;
}

void BM_SixReadersBackward(benchmark::State& state) {
    for (auto _ : state) {
        const double before = peak_rss_mib();
        std::vector<tavelin::media::VideoReader> readers;
        for (int i = 0; i < 6; ++i) {
            const fs::path p = bench_dir() / ("backward-" + std::to_string(i) + ".mp4");
            if (!fs::exists(p)) fs::copy_file(clip(), p);
            auto r = tavelin::media::VideoReader::open(p, 1080, 1080);
            if (!r) {
                state.SkipWithError("open failed");
                return;
            }
            readers.push_back(std::move(*r));
        }
        std::size_t largest = 0;
        for (int step = 0; step < 45; ++step)
            for (auto& r : readers) {
                auto pic = r.frame_at(12.0 - step / kFps);
                if (pic)
                    largest = std::max<std::size_t>(largest, std::max(pic->width, pic->height));
            }
        const double after = peak_rss_mib();
        state.counters["peak_rss_mib"] = after;
        std::printf(
            "six readers at box 1080 stepping back 45 frames: peak resident memory %.0f MiB "
            "(%.0f MiB before they opened; largest picture side %zu)\n",
            after, before, largest);
    }
}

double process_cpu_ms() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

void BM_CopyOf4k(benchmark::State& state) {
    const fs::path uhd = bench_dir() / "gop300-2160p.mp4";
    if (!fs::exists(uhd) &&
        tavelin::test::run_quiet({"ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i",
                                  "testsrc2=size=3840x2160:rate=30000/1001:duration=6", "-c:v",
                                  "libx264", "-preset", "ultrafast", "-g", "300", "-pix_fmt",
                                  "yuv420p", uhd.string()}) != 0) {
        state.SkipWithError("could not make the 4K clip");
        return;
    }
    const fs::path out = bench_dir() / "gop300-2160p-copy.mp4";
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        const double c0 = process_cpu_ms();
        const auto t0 = Clock::now();
        const bool made = bool(tavelin::media::write_preview_copy(uhd, out, stop, {}));
        const double wall = since(t0), cpu = process_cpu_ms() - c0;
        if (!made) {
            state.SkipWithError("the copy failed");
            return;
        }
        state.counters["wall_ms"] = wall;
        state.counters["cpu_ms"] = cpu;
        std::printf("preview copy of 6 s of 4K: %.0f ms wall, %.0f ms processor\n", wall, cpu);
    }
}

void BM_Thumbnail(benchmark::State& state) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> when(0.0, kClipSeconds - 0.5);
    std::vector<double> times(100);
    for (double& t : times) t = when(rng);
    for (auto _ : state) {
        std::vector<double> ours, theirs;
        for (double t : times) {
            const auto t0 = Clock::now();
            auto pic = tavelin::media::thumbnail_picture(clip(), t);
            ours.push_back(since(t0));
            if (!pic) {
                state.SkipWithError("no thumbnail");
                return;
            }
            benchmark::DoNotOptimize(pic);
            theirs.push_back(ffmpeg_picture(clip(), t, "scale=256:144"));
        }
        const double a = quantile(ours, 0.5), b = quantile(theirs, 0.5);
        state.counters["ours_ms"] = a;
        state.counters["ffmpeg_ms"] = b;
        state.counters["ours_over_ffmpeg"] = a / b;
        std::printf(
            "thumbnail at 100 random times: median %.1f ms (95th %.1f), ffmpeg %.1f ms "
            "(95th %.1f); ours/ffmpeg %.2f (target <= 0.5)\n",
            a, quantile(ours, 0.95), b, quantile(theirs, 0.95), a / b);
    }
}

// The drag: from 5 s, 1 to 15 frames at a time, turning at random, inside the clip.
std::vector<double> drag_times() {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> frames(1, 15);
    std::bernoulli_distribution turn(0.2);
    std::vector<double> times;
    int at = int(5 * kFps), dir = 1;
    const int last = int((kClipSeconds - 0.2) * kFps);
    for (int i = 0; i < 200; ++i) {
        if (turn(rng)) dir = -dir;
        at += dir * frames(rng);
        if (at < 0 || at > last) {
            dir = -dir;
            at = std::clamp(at, 0, last);
        }
        times.push_back(double(at) / kFps);
    }
    return times;
}

std::vector<double> scrub(const std::string& file, const std::vector<double>& times) {
    using namespace tavelin::app;
    PreviewEngine engine = start_preview_thread(nullptr);
    engine.set_preview_size(1080);
    std::vector<double> out;
    for (double t : times) {
        PreviewLayer l;
        l.id = "clip";
        l.source = file;
        l.source_time = t;
        const auto t0 = Clock::now();
        engine.send_render_if_changed({l});
        auto reply = engine.replies().recv();
        out.push_back(since(t0));
        if (!reply || reply->pictures.empty()) return {};
    }
    return out;
}

void BM_Scrub(benchmark::State& state) {
    const std::vector<double> times = drag_times();
    for (auto _ : state) {
        const auto source = scrub(clip(), times);
        const auto copy = scrub(copy_of_clip(), times);
        if (source.empty() || copy.empty()) {
            state.SkipWithError("a render gave no picture");
            return;
        }
        std::vector<double> theirs;
        for (double t : times) theirs.push_back(ffmpeg_picture(clip(), t, nullptr));
        const double sm = quantile(source, 0.5), s95 = quantile(source, 0.95);
        const double cm = quantile(copy, 0.5), c95 = quantile(copy, 0.95);
        const double fm = quantile(theirs, 0.5), f95 = quantile(theirs, 0.95);
        state.counters["source_ms"] = sm;
        state.counters["source_p95_ms"] = s95;
        state.counters["copy_ms"] = cm;
        state.counters["copy_p95_ms"] = c95;
        state.counters["ffmpeg_ms"] = fm;
        std::printf(
            "scrubbing, 200 renders, request to picture: source median %.1f ms (95th %.1f; "
            "target median <= 60), copy median %.1f ms (95th %.1f; target <= 16), "
            "ffmpeg -ss median %.1f ms (95th %.1f); source/ffmpeg %.2f, copy/ffmpeg %.2f\n",
            sm, s95, cm, c95, fm, f95, sm / fm, cm / fm);
    }
}

}  // namespace

BENCHMARK(BM_SixReadersBackward)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CopyOf4k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Thumbnail)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Scrub)->Unit(benchmark::kMillisecond)->Iterations(1);
int main(int argc, char** argv) {
    tavelin::media::keep_picture_memory();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
