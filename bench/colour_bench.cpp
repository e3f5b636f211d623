// The clip colour chain on 1080p BGRA frames held in memory: the "cinematic" look (the kernel
// path, with vignette), a random 33^3 LUT and a grade's wheels, against the ffmpeg command
// line's trilinear lut3d alone on the same frames in the same run. Prints frames per second of
// each stage, of the whole chain and of ffmpeg, and the ratio; writes the contact sheet of
// every look, film look and a full grade as a PNG. On a shared, loaded machine the wall-clock
// rates swing with the load, so the same comparison is also made on one thread each (our pool
// held to one worker, ffmpeg with one filter thread).
#include <benchmark/benchmark.h>
#include <tbb/task_arena.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "colour_sheet.h"
#include "tavelin/media/grade.h"
#include "tavelin/media/look.h"
#include "tavelin/media/look_presets.h"
#include "tavelin/media/lut.h"
#include "tavelin_test/support.h"

namespace {

using Clock = std::chrono::steady_clock;
using tavelin::media::BgraFrame;
constexpr std::uint32_t kW = 1920, kH = 1080;
constexpr int kFrames = 48;

std::string bench_dir() {
    const char* base = std::getenv("TMPDIR");
    std::filesystem::path dir =
        std::filesystem::path(base && *base ? base : "/tmp") / "tavelin-colour-bench";
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The lambda initialises a static, so the size check and the ffmpeg run happen once per process
// however often the path is asked for. A failed ffmpeg run ends the program, so callers need no
// error check.
const std::string& frames_path() {
    static const std::string path = [] {
        const std::string out = bench_dir() + "/frames.bgra";
        // Raw BGRA has no header, so the size is exact: 1920 * 1080 * 4 = 8,294,400 bytes a frame
        // and 398,131,200 for all 48.
        const std::size_t want = std::size_t(kW) * kH * 4 * kFrames;
        std::error_code ec;
        // With an error code file_size returns the largest uintmax_t instead of throwing, so a
        // missing file takes the same path as one cut short or made for another kFrames: it is
        // made afresh.
        if (std::filesystem::file_size(out, ec) != want) {
            const int rc = tavelin::test::run_quiet(
                {"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-f", "lavfi", "-i",
                 "testsrc2=size=1920x1080:rate=30", "-frames:v", std::to_string(kFrames), "-f",
                 "rawvideo", "-pix_fmt", "bgra", out});
            if (rc != 0) {
                std::fprintf(stderr, "could not make the 1080p frames\n");
                std::exit(1);
            }
        }
        return out;
    }();
    return path;
}

std::vector<BgraFrame> load_frames() {
    const std::string bytes = read_bytes(frames_path());
    const std::size_t size = std::size_t(kW) * kH * 4;
    std::vector<BgraFrame> frames;
    for (int i = 0; i < kFrames; ++i) {
        // Frame i is stamped at the 30 fps of the generated clip, so frame 15 gets 0.5 s; the
        // grade step later passes this time on.
        BgraFrame f = tavelin::media::blank_frame(kW, kH, i / 30.0);
        std::copy_n(bytes.data() + i * size, size, f.data.begin());
        frames.push_back(std::move(f));
    }
    return frames;
}

tavelin::media::CubeLut random_lut() {
    // The fixed seed gives the same table in each run of one build, which keeps timings comparable
    // between runs.
    std::mt19937 rng(33);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    tavelin::media::CubeLut lut;
    lut.size = 33;
    lut.entries.resize(33 * 33 * 33);
    for (auto& e : lut.entries) e = {unit(rng), unit(rng), unit(rng)};
    return lut;
}

std::string write_cube(const tavelin::media::CubeLut& lut) {
    const std::string path = bench_dir() + "/lut.cube";
    std::string text = "LUT_3D_SIZE 33\n";
    char line[96];
    for (const auto& e : lut.entries) {
        // Nine significant digits bring a float back exactly, so the text carries the same values
        // that apply_lut gets. A value takes at most 14 characters, as in 1.23456789e-05, so three
        // fit well inside the line buffer.
        std::snprintf(line, sizeof line, "%.9g %.9g %.9g\n", e[0], e[1], e[2]);
        text += line;
    }
    tavelin::test::write_file(path, text);
    return path;
}

tavelin::core::Grade wheels() {
    tavelin::core::Grade g;
    g.shadows = {0.1f, -0.05f, 0.05f};
    g.mids = {-0.1f, 0.08f, 0.1f};
    g.highlights = {0.05f, 0.1f, -0.1f};
    return g;
}

// Frames per second of `op` over fresh copies of the frames; the copy is not timed.
double rate(const std::vector<BgraFrame>& frames, const std::function<void(BgraFrame&)>& op) {
    // One frame object is reused for the copies. The clock starts after each copy, and the rate
    // comes from the summed times: 48 frames in 0.4 s give 120 fps. The list must not be empty, or
    // there is no time to divide by.
    BgraFrame work;
    double seconds = 0.0;
    for (const BgraFrame& f : frames) {
        work = f;
        const auto t0 = Clock::now();
        op(work);
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        benchmark::DoNotOptimize(work.data.data());
    }
    return double(frames.size()) / seconds;
}

// All in frames per second. measure() leaves ffmpeg at zero; the caller fills it in from
// ffmpeg_rate(), where zero stands for a failed run.
struct Rates {
    double look, lut, grade, chain, ffmpeg;
};

// The wall time covers the whole child process, its start and its reading of the raw file
// included, while rate() times only the work on frames already in memory.
double ffmpeg_rate(const std::string& cube, bool one_thread) {
    std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-loglevel", "error"};
    if (one_thread) argv.insert(argv.end(), {"-threads", "1", "-filter_threads", "1"});
    // ffmpeg applies options to the file that follows them, so format, pixel layout and size must
    // stand before -i: the raw input carries none of them.
    argv.insert(argv.end(),
                {"-f", "rawvideo", "-pix_fmt", "bgra", "-s", "1920x1080", "-i", frames_path(),
                 "-vf", "lut3d=file=" + cube + ":interp=trilinear", "-f", "null", "-"});
    const auto t0 = Clock::now();
    const int rc = tavelin::test::run_quiet(argv);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    return rc == 0 ? kFrames / seconds : 0.0;
}

void print_rates(const char* how, const Rates& r) {
    std::printf(
        "%s, %d frames of 1920x1080 BGRA: look (cinematic, kernel with vignette) %.1f fps,"
        " LUT 33^3 %.1f fps, grade wheels %.1f fps; whole chain %.1f fps;"
        " ffmpeg lut3d trilinear %.1f fps; chain/ffmpeg %.2f (target 1.0 or more)\n",
        how, kFrames, r.look, r.lut, r.grade, r.chain, r.ffmpeg, r.chain / r.ffmpeg);
}

void BM_ColourChain(benchmark::State& state) {
    const std::vector<BgraFrame> frames = load_frames();
    const tavelin::media::CubeLut lut = random_lut();
    const std::string cube = write_cube(lut);
    const tavelin::core::Look look =
        tavelin::media::find_look_preset(tavelin::core::Look{}, "cinematic", 1.0f);
    const tavelin::core::Grade grade = wheels();
    auto do_look = [&](BgraFrame& f) { tavelin::media::apply_look(f, look); };
    auto do_lut = [&](BgraFrame& f) { tavelin::media::apply_lut(lut, f); };
    auto do_grade = [&](BgraFrame& f) { tavelin::media::apply_grade(grade, f, 0, 0, f.time); };
    auto measure = [&] {
        Rates r{};
        r.look = rate(frames, do_look);
        r.lut = rate(frames, do_lut);
        r.grade = rate(frames, do_grade);
        // The chain is timed as one pass over each frame, not worked out from the stages. As a
        // cross-check, stages of 300, 200 and 150 fps should give about 67 fps together, as 1 /
        // (1/300 + 1/200 + 1/150).
        r.chain = rate(frames, [&](BgraFrame& f) {
            do_look(f);
            do_lut(f);
            do_grade(f);
        });
        return r;
    };
    for (auto _ : state) {
        Rates pool = measure();
        pool.ffmpeg = ffmpeg_rate(cube, false);
        Rates single{};
        // The single slot of this arena is taken by the calling thread itself, so TBB loops
        // started inside execute() get no workers. The lambda assigns the whole struct, so
        // single.ffmpeg must be set after it.
        tbb::task_arena one(1);
        one.execute([&] { single = measure(); });
        single.ffmpeg = ffmpeg_rate(cube, true);
        // Checked before the ratios below, which would otherwise divide by zero.
        if (pool.ffmpeg == 0.0 || single.ffmpeg == 0.0) {
            state.SkipWithError("ffmpeg lut3d failed");
            return;
        }
        state.counters["chain_fps"] = pool.chain;
        state.counters["ffmpeg_lut_fps"] = pool.ffmpeg;
        state.counters["chain_over_ffmpeg"] = pool.chain / pool.ffmpeg;
        state.counters["one_thread_chain_over_ffmpeg"] = single.chain / single.ffmpeg;
        print_rates("all threads", pool);
        print_rates("one thread", single);
    }
}

void BM_ContactSheet(benchmark::State& state) {
    BgraFrame plain = load_frames().front();
    plain.time = 1.0;
    for (auto _ : state) {
        const auto tiles = tavelin::media::test::colour_sheet_tiles(plain);
        const BgraFrame sheet = tavelin::media::test::contact_sheet(tiles, 5, 384, 216);
        const std::string raw = bench_dir() + "/colour_sheet.bgra";
        const std::string png = bench_dir() + "/colour_sheet.png";
        tavelin::test::write_file(raw, std::string(sheet.data.begin(), sheet.data.end()));
        // The raw file has no header, so ffmpeg is told the sheet's own width and height, which
        // follow any change to the tile layout.
        const int rc = tavelin::test::run_quiet(
            {"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-f", "rawvideo", "-pix_fmt", "bgra",
             "-s", std::to_string(sheet.width) + "x" + std::to_string(sheet.height), "-i", raw,
             "-frames:v", "1", png});
        if (rc != 0) {
            state.SkipWithError("could not write the PNG");
            return;
        }
        std::printf(
            "contact sheet of %zu tiles (the 40 looks, the 4 film looks, a grade with"
            " halation, glow and grain), left to right: %s\n",
            tiles.size(), png.c_str());
    }
}

}  // namespace

// One iteration is enough: the body takes its own timings over all the frames and reports them as
// counters, so the milliseconds in the benchmark's table are the cost of the whole comparison.
BENCHMARK(BM_ColourChain)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ContactSheet)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
