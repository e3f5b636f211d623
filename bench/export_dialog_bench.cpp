// The export dialog's size estimate of a 60 s 1080p range: its time against ffmpeg encoding
// the same two 6 s samples with libx264 at the same bit rate, preset and keyframe interval
// (target: at most 1.2 times), and its answer against the size of the real export (target:
// within 15 %). Our samples run at nice 10 like every export, so ffmpeg does too: on a busy
// machine priority alone would decide otherwise. Processor seconds are printed beside the wall
// time, as the steadier figure there. Our two samples are encoded side by side, so ffmpeg's are
// also timed side by side: that ratio is the fair one for wall time.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QGuiApplication>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "brevel/export_thread.h"
#include "export_dialog/export_texts.h"
#include "export_dialog/size_estimate.h"
#include "ratio_reporter.h"
#include "sound_bench_support.h"
#include "tavelin/core/project/ids.h"
#include "tavelin/media/encoder.h"
#include "tavelin/media/probe.h"

using namespace tavelin;

namespace {

constexpr double kLength = 60.0;

const std::string& clip() {
    static const std::string path =
        bench::make_once(bench::cache_path("export-60s-1080p.mp4"),
                         {"ffmpeg",    "-loglevel",
                          "error",     "-y",
                          "-f",        "lavfi",
                          "-i",        "testsrc2=size=1920x1080:rate=30:duration=60",
                          "-f",        "lavfi",
                          "-i",        "sine=frequency=440:sample_rate=48000:duration=60",
                          "-c:v",      "libx264",
                          "-preset",   "veryfast",
                          "-pix_fmt",  "yuv420p",
                          "-c:a",      "aac",
                          "-shortest", bench::cache_path("export-60s-1080p.mp4")});
    return path;
}

// The clip alone on a wide project, as opening it in a 16:9 project gives.
const core::Project& project() {
    static const core::Project p = [] {
        core::Project q = core::new_project("bench");
        q.settings.aspect = core::Aspect::preset(core::Aspect::Kind::Landscape);
        auto info = media::probe_media_file(clip());
        if (!info) {
            std::fprintf(stderr, "can't read %s\n", clip().c_str());
            std::exit(1);
        }
        core::Asset a;
        a.id = "clip";
        a.name = "clip.mp4";
        a.src = clip();
        a.duration = info->duration;
        a.width = std::uint32_t(info->width);
        a.height = std::uint32_t(info->height);
        a.has_audio = info->has_audio;
        q.assets.emplace(a.id, a);
        if (!q.add_asset_clip("clip", q.main_track_id(), 0.0, true)) std::exit(1);
        return q;
    }();
    return p;
}

const app::ExportOptions kOptions{1080, 0, 1, app::ExportFormat::Mp4};

std::uint64_t bit_rate() {
    return app::options_bit_rate(project(), kOptions);
}

std::optional<double> estimate;

double cpu_seconds(int who) {
    rusage r{};
    getrusage(who, &r);
    auto s = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return s(r.ru_utime) + s(r.ru_stime);
}

// Processor seconds per iteration: ours counts this process, the peer its children.
double ours_cpu = 0.0;
double peer_cpu = 0.0;

void BM_EstimateOurs(benchmark::State& state) {
    const double c0 = cpu_seconds(RUSAGE_SELF);
    for (auto _ : state) estimate = app::measure_export_size(project(), kOptions, 0.0, kLength, {});
    ours_cpu = (cpu_seconds(RUSAGE_SELF) - c0) / double(state.iterations());
    state.counters["cpu_s"] = ours_cpu;
    if (!estimate) state.SkipWithError("a sample failed");
}

std::vector<std::string> ffmpeg_sample(const char* from, const std::string& out) {
    return {"nice",    "-n",      "10",       "ffmpeg",  "-loglevel",
            "error",   "-y",      "-ss",      from,      "-t",
            "6",       "-i",      clip(),     "-an",     "-c:v",
            "libx264", "-preset", "fast",     "-b:v",    std::to_string(bit_rate()),
            "-g",      "60",      "-pix_fmt", "yuv420p", out};
}

// The same two samples, 0..6 s and 37.8..43.8 s, by ffmpeg with our encoder settings, without
// sound: one after the other, as the target was set.
void BM_EstimateFfmpeg(benchmark::State& state) {
    const std::string out = bench::cache_path("ffmpeg-sample.mp4");
    const double c0 = cpu_seconds(RUSAGE_CHILDREN);
    for (auto _ : state)
        for (const char* from : {"0", "37.8"}) bench::seconds_of(ffmpeg_sample(from, out));
    std::error_code ec;
    std::filesystem::remove(out, ec);
    peer_cpu = (cpu_seconds(RUSAGE_CHILDREN) - c0) / double(state.iterations());
    state.counters["cpu_s"] = peer_cpu;
}

// Our samples are encoded side by side; so are these, for the fair wall-time figure.
void BM_EstimateFfmpegSideBySide(benchmark::State& state) {
    const std::string out[] = {bench::cache_path("ffmpeg-sample-0.mp4"),
                               bench::cache_path("ffmpeg-sample-1.mp4")};
    for (auto _ : state) {
        std::thread second([&] { bench::seconds_of(ffmpeg_sample("37.8", out[1])); });
        bench::seconds_of(ffmpeg_sample("0", out[0]));
        second.join();
    }
    std::error_code ec;
    for (const auto& o : out) std::filesystem::remove(o, ec);
}

}  // namespace

BENCHMARK(BM_EstimateOurs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EstimateFfmpeg)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EstimateFfmpegSideBySide)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("BREVEL_GPU", "0");
    QGuiApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("BM_EstimateOurs/iterations:3", "BM_EstimateFfmpeg/iterations:3");
    reporter.print_ratio("BM_EstimateOurs/iterations:3",
                         "BM_EstimateFfmpegSideBySide/iterations:3");
    if (peer_cpu > 0)
        std::printf("processor seconds: ours %.2f, ffmpeg %.2f, ratio %.2f\n", ours_cpu, peer_cpu,
                    ours_cpu / peer_cpu);
    benchmark::Shutdown();

    if (!estimate) return 0;
    // The real export, video only as the estimate counts it, then its video bytes.
    const auto path =
        std::filesystem::temp_directory_path() / ("tavelin-bench-" + core::new_id() + ".mp4");
    media::ExportJob job;
    job.settings = app::build_export_settings(project(), path.string(), kOptions.short_side,
                                              kOptions.fps, kOptions.format, kOptions.level, {});
    auto written = media::run_export(job);
    if (!written) {
        std::fprintf(stderr, "the real export failed\n");
        return 1;
    }
    auto packets = media::video_packet_sizes(*written);
    std::error_code ec;
    std::filesystem::remove(*written, ec);
    if (!packets) return 1;
    double video = 0.0;
    for (const auto& [t, bytes] : *packets) video += double(bytes);
    std::printf(
        "estimate %.0f bytes, real video %.0f bytes, error %+.1f %% (target within 15 %%)\n",
        *estimate, video, (*estimate - video) / video * 100.0);
    return 0;
}
