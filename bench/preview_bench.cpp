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
// bench/preview_bench --benchmark_filter=ScrubCopy runs one part alone.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/preview_engine.h"
#include "gop60_clip.h"
#include "tavelin/media/picture_memory.h"
#include "tavelin/media/preview_copy.h"
#include "tavelin/media/tiles.h"
#include "tavelin/media/video_reader.h"
#include "tavelin_test/support.h"

namespace {

using Clock = tavelin::bench::SteadyClock;
using tavelin::bench::ms_since;
using tavelin::bench::process_cpu_ms;
using tavelin::bench::quantile;
namespace fs = std::filesystem;
constexpr double kClipSeconds = tavelin::bench::kGop60Seconds;
constexpr double kFps = tavelin::bench::kGop60Fps;

// Asked for once and kept, so the clip, its copy, the six backward files and the 4K clip share one
// folder, and the exists checks look where the files were written.
fs::path bench_dir() {
    static const fs::path dir = tavelin::bench::bench_folder("tavelin-preview-bench");
    return dir;
}

const std::string& clip() {
    static const std::string path = tavelin::bench::gop60_clip(bench_dir());
    return path;
}

// Written at the first call, and only when no file of that name is there; a file already there is
// used as it is, so after a change to how copies are made it has to be deleted before the change
// shows in the figures.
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

// Times a whole ffmpeg process: start, open, seek, decode and raw output. ffmpeg applies options
// to the next file named, so the order matters: -ss before -i seeks in the input, while -frames:v,
// -vf and -f come after it and shape the output.
double ffmpeg_picture(const std::string& file, double t, const char* filter) {
    std::vector<std::string> argv = {"ffmpeg", "-nostdin",        "-y", "-loglevel", "error",
                                     "-ss",    std::to_string(t), "-i", file,        "-frames:v",
                                     "1"};
    // With a null filter the picture keeps the size of the source, as the scrubbing comparison
    // wants.
    if (filter) argv.insert(argv.end(), {"-vf", filter});
    argv.insert(argv.end(), {"-f", "rawvideo", "-pix_fmt", "bgra", "-"});
    const auto t0 = Clock::now();
    tavelin::test::run_quiet(argv);
    return ms_since(t0);
}

// On Linux ru_maxrss is in KiB, so 524288 gives 512 MiB. It is the high-water mark of the whole
// process and never falls, so a later call also carries whatever ran earlier.
double peak_rss_mib() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_maxrss) / 1024.0;
}

void BM_SixReadersBackward(benchmark::State& state) {
    for (auto _ : state) {
        const double before = peak_rss_mib();
        // The readers stay alive until the end of the iteration, so the second memory reading
        // covers all six together.
        std::vector<tavelin::media::VideoReader> readers;
        for (int i = 0; i < 6; ++i) {
            // Each reader gets a file of its own, as six different clips would; the files are
            // copied only when they are not there yet.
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
        // Every reader gives one frame before any of them steps further back, so all six are in
        // use at once. The 45 steps are fewer than the 60 frames between keyframes, so the walk
        // crosses at most one keyframe.
        for (int step = 0; step < 45; ++step)
            for (auto& r : readers) {
                auto pic = r.frame_at(12.0 - step / kFps);
                // A frame that can't be read is passed over; a largest side of 0 in the printed
                // line means that no reader gave a picture.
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

void BM_CopyOf4k(benchmark::State& state) {
    const fs::path uhd = bench_dir() / "gop300-2160p.mp4";
    // The clip is encoded only when missing, and before the loop, so it never counts as copying
    // time. 6 s at 30000/1001 is about 180 frames, below the 300 of -g, so the keyframe interval
    // is never reached.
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
        // The processor clock is read first here and last below, so its span encloses the wall
        // span. Unlike copy_of_clip, nothing checks for an existing file, so the copy is made in
        // every iteration.
        const double c0 = process_cpu_ms();
        const auto t0 = Clock::now();
        const bool made = bool(tavelin::media::write_preview_copy(uhd, out, stop, {}));
        const double wall = ms_since(t0), cpu = process_cpu_ms() - c0;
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
    // Stops half a second before the end of the clip, so each time has a picture after it. The
    // fixed seed gives the same times in every run with the same standard library.
    std::uniform_real_distribution<double> when(0.0, kClipSeconds - 0.5);
    std::vector<double> times(100);
    for (double& t : times) t = when(rng);
    for (auto _ : state) {
        std::vector<double> ours, theirs;
        // Both sides take their picture of one time in turn, so a change in the machine's load
        // falls on both and not on one alone.
        for (double t : times) {
            const auto t0 = Clock::now();
            auto pic = tavelin::media::thumbnail_picture(clip(), t);
            ours.push_back(ms_since(t0));
            if (!pic) {
                state.SkipWithError("no thumbnail");
                return;
            }
            benchmark::DoNotOptimize(pic);
            theirs.push_back(ffmpeg_picture(clip(), t, "scale=256:144"));
        }
        // The ratio is taken between the two medians, not picture by picture: 10 ms against 40 ms
        // gives 0.25, inside the target.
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
    // One request in five turns the drag round on average, so it mostly runs on in one direction.
    std::bernoulli_distribution turn(0.2);
    std::vector<double> times;
    int at = int(5 * kFps), dir = 1;
    const int last = int((kClipSeconds - 0.2) * kFps);
    for (int i = 0; i < 200; ++i) {
        if (turn(rng)) dir = -dir;
        at += dir * frames(rng);
        // At either end the position is clamped and the direction reversed: from frame 4, nine
        // frames back gives -5, which becomes 0 with the drag now going forwards.
        if (at < 0 || at > last) {
            dir = -dir;
            at = std::clamp(at, 0, last);
        }
        // The position is kept as a whole frame number and turned into seconds only here, so
        // rounding doesn't build up over the 200 steps.
        times.push_back(double(at) / kFps);
    }
    return times;
}

// Starts a new engine for each call and sends one request at a time, waiting for its reply, so
// each time belongs to one render and no queue forms. Returns an empty vector as soon as one
// render fails, which the callers take as failure of the whole run; a partial run is never
// reported.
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
        out.push_back(ms_since(t0));
        if (!reply || reply->pictures.empty()) return {};
    }
    return out;
}

// Prints the median and 95th percentile of one scrub and keeps them as counters.
void report_scrub(benchmark::State& state, const char* what, const std::vector<double>& ms,
                  const char* target) {
    const double m = quantile(ms, 0.5), p95 = quantile(ms, 0.95);
    state.counters["median_ms"] = m;
    state.counters["p95_ms"] = p95;
    std::printf("scrubbing, 200 renders, request to picture, %s: median %.1f ms (95th %.1f)%s\n",
                what, m, p95, target);
}

// The printed figures come from the clock inside scrub, so making the clip or starting the engine
// doesn't enter them; the framework's own time column does include the engine's start.
void BM_ScrubSource(benchmark::State& state) {
    const std::vector<double> times = drag_times();
    for (auto _ : state) {
        const auto ms = scrub(clip(), times);
        if (ms.empty()) {
            state.SkipWithError("a render gave no picture");
            return;
        }
        report_scrub(state, "on the source", ms, "; target median <= 60");
    }
}

void BM_ScrubCopy(benchmark::State& state) {
    const std::vector<double> times = drag_times();
    // Fetched before the loop so that making the copy stays out of the processor time taken below.
    const std::string copy = copy_of_clip();
    for (auto _ : state) {
        const double c0 = process_cpu_ms();
        const auto ms = scrub(copy, times);
        const double cpu = process_cpu_ms() - c0;
        if (ms.empty()) {
            state.SkipWithError("a render gave no picture");
            return;
        }
        // The processor time of the whole scrub, engine start included, shared over the requests:
        // 3000 ms over 200 renders is 15 ms each.
        state.counters["cpu_ms_per_render"] = cpu / double(times.size());
        report_scrub(state, "on the preview copy", ms, "; target median <= 16");
        std::printf("  processor time %.1f ms a render\n", cpu / double(times.size()));
    }
}

// The command line at the same times, one process a picture.
void BM_ScrubFfmpeg(benchmark::State& state) {
    const std::vector<double> times = drag_times();
    for (auto _ : state) {
        std::vector<double> ms;
        for (double t : times) ms.push_back(ffmpeg_picture(clip(), t, nullptr));
        report_scrub(state, "ffmpeg -ss on the source", ms, "");
    }
}

}  // namespace

// Stands first because the peak memory never falls: after the other benchmarks, their peak could
// hide that of the readers. One iteration is enough here and below, as each body does its own
// repeating and would otherwise be run again to fill the framework's minimum time.
BENCHMARK(BM_SixReadersBackward)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CopyOf4k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Thumbnail)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScrubSource)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScrubCopy)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScrubFfmpeg)->Unit(benchmark::kMillisecond)->Iterations(1);
int main(int argc, char** argv) {
    tavelin::media::keep_picture_memory();
    benchmark::Initialize(&argc, argv);
    // Initialize takes out the flags it knows, so anything left is a mistyped or unknown one, and
    // the run ends before the long benchmarks start.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
