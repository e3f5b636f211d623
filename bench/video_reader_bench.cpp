// The video reader against the ffmpeg command line on a 1080p clip with a keyframe every 60
// frames: random seeks (our frame_at against `ffmpeg -ss t -i f -frames:v 1` to a raw BGRA
// picture, same times) and a forward decode (next_frame against `ffmpeg -i f -f null -`, which
// converts nothing, and against `ffmpeg -threads 4 -i f -pix_fmt bgra -f null -`, the same work).
// Prints the ratio of the medians and of the frame rates.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "gop60_clip.h"
#include "tavelin/media/picture_memory.h"
#include "tavelin/media/video_reader.h"
#include "tavelin_test/support.h"

namespace {

using Clock = tavelin::bench::SteadyClock;
// Length of the generated clip. The seek times are drawn from it, so it has to describe the same
// file that clip() returns.
constexpr double kClipSeconds = tavelin::bench::kGop60Seconds;

// The folder is made on the first call and its path kept, so the clip and the raw picture ffmpeg
// writes share one folder.
std::string bench_dir() {
    static const std::string dir = tavelin::bench::bench_folder("tavelin-video-bench").string();
    return dir;
}

// The clip is made on the first call. Both benchmarks first call this while opening a reader,
// before they read the clock, so making the clip is never part of a measured time.
const std::string& clip() {
    static const std::string path = tavelin::bench::gop60_clip(bench_dir());
    return path;
}

// Seconds since t0.
double since(Clock::time_point t0) {
    return tavelin::bench::ms_since(t0) / 1000.0;
}

// CPU time of the whole process in seconds.
double cpu_now() {
    return tavelin::bench::process_cpu_ms() / 1000.0;
}

double median(const std::vector<double>& v) {
    return tavelin::bench::quantile(v, 0.5);
}

// The fixed seed gives the same 25 times on each run, so results can be compared between runs.
// Stopping 0.5 s short of the end keeps each request inside the clip, clear of its last frames.
std::vector<double> seek_times() {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> when(0.0, kClipSeconds - 0.5);
    std::vector<double> times(25);
    for (double& t : times) t = when(rng);
    return times;
}

// Each time is sought three ways in turn: by one reader kept open for all 25 seeks, by a reader
// opened just for that seek, and by a new ffmpeg process. Taking them side by side spreads a
// change in the machine's load over all three.
void BM_RandomSeek(benchmark::State& state) {
    const std::vector<double> times = seek_times();
    const std::string raw = bench_dir() + "/seek.bgra";
    for (auto _ : state) {
        std::vector<double> ours, ours_cpu, cold, theirs;
        // Opened outside the timed part, so the "ours" figures hold seeking and decoding but no
        // opening cost.
        auto reader = tavelin::media::VideoReader::open(clip(), 1920, 1080);
        if (!reader) {
            state.SkipWithError("open failed");
            return;
        }
        for (double t : times) {
            auto t0 = Clock::now();
            const double c0 = cpu_now();
            auto frame = reader->frame_at(t);
            ours.push_back(since(t0));
            // Process CPU time adds up all threads, so with several decoding threads it can exceed
            // the wall time of the same seek.
            ours_cpu.push_back(cpu_now() - c0);
            benchmark::DoNotOptimize(frame);

            t0 = Clock::now();
            // Here the clock is already running, so the cold figure includes opening the file as
            // well as the seek.
            auto fresh = tavelin::media::VideoReader::open(clip(), 1920, 1080);
            auto first = fresh->frame_at(t);
            cold.push_back(since(t0));
            benchmark::DoNotOptimize(first);

            // Formatted before the clock restarts. std::to_string keeps six decimals, so ffmpeg
            // gets the same time to the microsecond.
            const std::string at = std::to_string(t);
            t0 = Clock::now();
            // With -ss before -i ffmpeg seeks in the input instead of decoding from the start. -y
            // lets each seek overwrite the one raw file without asking. The time includes starting
            // the process and writing the picture.
            tavelin::test::run_quiet({"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-ss", at,
                                      "-i", clip(), "-frames:v", "1", "-f", "rawvideo", "-pix_fmt",
                                      "bgra", raw});
            theirs.push_back(since(t0));
        }
        // Medians are in seconds and become milliseconds only when reported. The ratios put ffmpeg
        // on top, so above 1 the reader is faster: 0.120 s against 0.030 s gives 4.00.
        const double a = median(ours), b = median(cold), c = median(theirs);
        const double worst = *std::max_element(ours.begin(), ours.end());
        const double worst_cold = *std::max_element(cold.begin(), cold.end());
        const double cpu = median(ours_cpu);
        const double worst_cpu = *std::max_element(ours_cpu.begin(), ours_cpu.end());
        state.counters["ours_ms"] = a * 1000;
        state.counters["ours_cold_ms"] = b * 1000;
        state.counters["ffmpeg_ms"] = c * 1000;
        state.counters["ours_worst_ms"] = worst * 1000;
        state.counters["ours_cpu_ms"] = cpu * 1000;
        state.counters["ours_cpu_worst_ms"] = worst_cpu * 1000;
        state.counters["ours_cold_worst_ms"] = worst_cold * 1000;
        state.counters["ffmpeg_over_ours"] = c / a;
        state.counters["ffmpeg_over_cold"] = c / b;
        std::printf(
            "random seek, median of %zu: reader %.1f ms (worst %.1f), fresh reader %.1f ms"
            " (worst %.1f), ffmpeg %.1f ms; ffmpeg/reader %.2f, ffmpeg/fresh reader %.2f\n",
            times.size(), a * 1000, worst * 1000, b * 1000, worst_cold * 1000, c * 1000, c / a,
            c / b);
        std::printf("random seek, reader CPU time (all its threads): median %.1f ms, worst %.1f\n",
                    cpu * 1000, worst_cpu * 1000);
    }
}

void BM_ForwardDecode(benchmark::State& state) {
    for (auto _ : state) {
        auto reader = tavelin::media::VideoReader::open(clip(), 1920, 1080);
        if (!reader) {
            state.SkipWithError("open failed");
            return;
        }
        auto t0 = Clock::now();
        int frames = 0;
        for (;;) {
            auto frame = reader->next_frame();
            // An empty result and a result holding no picture both end the loop, and neither is
            // counted as a frame.
            if (!frame || !*frame) break;
            ++frames;
        }
        const double ours = since(t0);
        // Decoding alone, and decoding with the same conversion to BGRA on as many threads.
        t0 = Clock::now();
        tavelin::test::run_quiet(
            {"ffmpeg", "-nostdin", "-loglevel", "error", "-i", clip(), "-f", "null", "-"});
        const double decode_only = since(t0);
        t0 = Clock::now();
        tavelin::test::run_quiet({"ffmpeg", "-nostdin", "-loglevel", "error", "-threads", "4", "-i",
                                  clip(), "-pix_fmt", "bgra", "-f", "null", "-"});
        const double to_bgra = since(t0);
        // The reader's frame count serves all three rates, so each ratio comes down to the times
        // alone: 600 frames in 2 s and in 3 s are 300 and 200 fps, a ratio of 1.50.
        const double fps_ours = frames / ours;
        const double fps_decode = frames / decode_only;
        const double fps_bgra = frames / to_bgra;
        state.counters["ours_fps"] = fps_ours;
        state.counters["ffmpeg_fps"] = fps_decode;
        state.counters["ffmpeg_bgra_fps"] = fps_bgra;
        state.counters["ours_over_ffmpeg"] = fps_ours / fps_decode;
        state.counters["ours_over_ffmpeg_bgra"] = fps_ours / fps_bgra;
        std::printf(
            "forward decode of %d frames: reader %.0f fps (to BGRA), ffmpeg -f null %.0f fps"
            " (no conversion), ffmpeg -threads 4 -pix_fmt bgra -f null %.0f fps;"
            " reader/ffmpeg %.2f, reader/ffmpeg to BGRA %.2f\n",
            frames, fps_ours, fps_decode, fps_bgra, fps_ours / fps_decode, fps_ours / fps_bgra);
    }
}

}  // namespace

// One iteration is enough, since the body makes its own 25 samples. The time the framework prints
// covers all three ways together; the counters hold the results.
BENCHMARK(BM_RandomSeek)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ForwardDecode)->Unit(benchmark::kMillisecond)->Iterations(1);
int main(int argc, char** argv) {
    // The reader is measured with the allocator settings the program starts with.
    tavelin::media::keep_picture_memory();
    benchmark::Initialize(&argc, argv);
    // An unknown option ends the program before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
