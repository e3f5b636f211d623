// Every clip effect kind on one 1920 x 1080 picture, ms a frame, and the Snow and Glitch
// effects as a playing preview draws them (the clock moving on each frame), against ffmpeg
// filters of similar work in the same run: the ffmpeg CLI filters 120 frames of the picture as raw
// BGRA, and a `-vf null` run of the same frames is taken off, leaving the filter's time a frame.
// Prints ours / peer for each pair (below 1: ours is faster), by wall time and by the processor
// time of all threads (ours) or of the ffmpeg child: the second holds up on a loaded machine.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tavelin/media/effect.h"
#include "tavelin/media/effect_hash.h"
#include "tavelin_test/support.h"

namespace {

using namespace tavelin::media;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kW = 1920, kH = 1080;
constexpr int kPeerFrames = 120;

BgraFrame picture() {
    BgraFrame f = blank_frame(kW, kH);
    for (std::uint32_t y = 0; y < kH; ++y) {
        for (std::uint32_t x = 0; x < kW; ++x) {
            std::uint8_t* p = f.row(y) + x * 4;
            p[0] = static_cast<std::uint8_t>(40 + x * 150 / kW);
            p[1] = static_cast<std::uint8_t>(30 + y * 160 / kH);
            p[2] = static_cast<std::uint8_t>((x / 120 + y / 90) % 3 == 0 ? 210 : 90);
            p[3] = 255;
        }
    }
    return f;
}

const BgraFrame& source() {
    static const BgraFrame f = picture();
    return f;
}

// A time at which the kind draws (its bursts and beats are on), so each figure is its full cost.
double cpu_seconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

double busy_time(ClipEffectKind kind) {
    if (kind != ClipEffectKind::Glitch) return 0.1;
    std::uint64_t n = 0;
    while (effect_hash(7, n) % 100 > 64) ++n;
    return (double(n) + 0.5) / 12.0;
}

void run_effect(benchmark::State& state, ClipEffectKind kind, bool handheld) {
    ClipEffect effect = effect_with_kind(kind, 1.0f);
    effect.handheld = handheld;
    const double tau = busy_time(kind);
    BgraFrame frame = source();
    double cpu = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        frame = source();
        const double c0 = cpu_seconds(RUSAGE_SELF);
        state.ResumeTiming();
        apply_clip_effect(effect, frame, tau);
        benchmark::DoNotOptimize(frame.data.data());
        state.PauseTiming();
        cpu += cpu_seconds(RUSAGE_SELF) - c0;
        state.ResumeTiming();
    }
    state.counters["cpu_ms"] = cpu * 1000.0 / double(state.iterations());
}

// The preview of a playing clip: one effect on successive frames of 1080p at 30 a second, the
// picture fresh each frame as the decoder hands it over, so the effect's clock moves on.
void run_preview(benchmark::State& state, ClipEffectKind kind) {
    const ClipEffect effect = effect_with_kind(kind, 1.0f);
    BgraFrame frame = source();
    std::uint64_t n = 0;
    double cpu = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        frame = source();
        const double c0 = cpu_seconds(RUSAGE_SELF);
        state.ResumeTiming();
        apply_clip_effect(effect, frame, double(n++) / 30.0);
        benchmark::DoNotOptimize(frame.data.data());
        state.PauseTiming();
        cpu += cpu_seconds(RUSAGE_SELF) - c0;
        state.ResumeTiming();
    }
    state.counters["cpu_ms"] = cpu * 1000.0 / double(state.iterations());
}

std::string raw_picture() {
    const char* base = std::getenv("TMPDIR");
    const std::filesystem::path dir =
        std::filesystem::path(base && *base ? base : "/tmp") / "tavelin-effects-bench";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "picture.bgra").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(source().data.data()),
               std::streamsize(source().data.size()));
    return path;
}

struct Took {
    double wall = -1.0, cpu = 0.0;
};

Took ffmpeg_run(const std::string& raw, const std::string& graph) {
    const double c0 = cpu_seconds(RUSAGE_CHILDREN);
    const auto t0 = Clock::now();
    const int rc = tavelin::test::run_quiet({"ffmpeg", "-nostdin", "-loglevel", "error",
                                             "-stream_loop", std::to_string(kPeerFrames - 1), "-f",
                                             "rawvideo", "-pix_fmt", "bgra", "-s", "1920x1080",
                                             "-i", raw, "-vf", graph, "-f", "null", "-"});
    Took took;
    if (rc == 0) took.wall = std::chrono::duration<double>(Clock::now() - t0).count();
    took.cpu = cpu_seconds(RUSAGE_CHILDREN) - c0;
    return took;
}

// One iteration: the filter's run less the null run, a frame.
void BM_Peer(benchmark::State& state, std::string graph) {
    static const std::string raw = raw_picture();
    double cpu = 0.0;
    for (auto _ : state) {
        const Took null_run = ffmpeg_run(raw, "null");
        const Took filtered = ffmpeg_run(raw, graph);
        if (null_run.wall < 0 || filtered.wall < 0) {
            state.SkipWithError(("ffmpeg failed on " + graph).c_str());
            return;
        }
        state.SetIterationTime(std::max(filtered.wall - null_run.wall, 1e-6) / kPeerFrames);
        cpu += std::max(filtered.cpu - null_run.cpu, 1e-6) / kPeerFrames;
    }
    state.counters["cpu_ms"] = cpu * 1000.0 / double(state.iterations());
}

struct Pair {
    const char* ours;
    const char* peer;
};

const std::pair<const char*, const char*> kPeers[] = {
    {"lutrgb", "lutrgb=r='floor(val/85)*85':g='floor(val/85)*85':b='floor(val/85)*85'"},
    {"rgbashift", "rgbashift=rh=-23:bh=23"},
    {"vignette", "vignette"},
    {"boxblur", "boxblur=6:2"},
    {"edgedetect", "edgedetect"},
    {"scale_crop", "scale=1978:1112,crop=1920:1080"},
    {"noise", "noise=alls=22:allf=t"},
    {"noise40", "noise=alls=40:allf=t"},
    {"pixelize", "pixelize=64:64"},
    {"crop_hflip_hstack",
     "split[a][b];[a]crop=iw/2:ih:0:0[l];[b]crop=iw/2:ih:0:0,hflip[r];[l][r]hstack"},
};

const Pair kPairs[] = {
    {"posterize", "lutrgb"},
    {"rgb-split", "rgbashift"},
    {"chromatic-aberration", "rgbashift"},
    {"old-tv", "vignette"},
    {"blur-pulse", "boxblur"},
    {"neon-glow", "edgedetect"},
    {"heartbeat", "scale_crop"},
    {"camera-shake/steady", "scale_crop"},
    {"old-film", "noise"},
    {"pixelate", "pixelize"},
    {"mirror", "crop_hflip_hstack"},
    {"preview/snow", "noise40"},
    {"preview/glitch", "noise40"},
};

std::string ours_name(const std::string& kind) {
    return "effect/" + kind;
}

// Keeps each benchmark's time a frame by its plain name (without the iteration and manual
// time suffixes) and prints ours against its peer.
class PairReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.error_occurred) continue;
            ms_[run.run_name.function_name] = run.GetAdjustedRealTime();
            const auto c = run.counters.find("cpu_ms");
            if (c != run.counters.end()) cpu_[run.run_name.function_name] = c->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void print(const Pair& p) const {
        const auto a = ms_.find(ours_name(p.ours));
        const auto b = ms_.find(std::string("ffmpeg/") + p.peer);
        if (a == ms_.end() || b == ms_.end()) return;
        const double ca = cpu_.count(a->first) ? cpu_.at(a->first) : 0.0;
        const double cb = cpu_.count(b->first) ? cpu_.at(b->first) : 0.0;
        std::printf(
            "%-21s %6.2f ms vs ffmpeg %-17s %6.2f ms a frame: ratio %.2f; processor time "
            "%6.2f vs %6.2f ms: ratio %.2f (target <= 1)\n",
            p.ours, a->second, p.peer, b->second, a->second / b->second, ca, cb,
            cb > 0 ? ca / cb : 0.0);
    }
    void print_over(double limit) const {
        for (const auto& [name, ms] : ms_) {
            if (name.rfind("effect/", 0) == 0 && ms > limit) {
                std::printf("over %.0f ms a frame: %s %.2f ms (processor time %.2f ms)\n", limit,
                            name.c_str(), ms, cpu_.at(name));
            }
        }
    }

private:
    std::map<std::string, double> ms_, cpu_;
};

}  // namespace

int main(int argc, char** argv) {
    for (int i = 0; i < kClipEffectKindCount; ++i) {
        const auto kind = static_cast<ClipEffectKind>(i);
        const std::string name(clip_effect_kind_name(kind));
        auto add = [&](const std::string& label, bool handheld) {
            benchmark::RegisterBenchmark(ours_name(label).c_str(), [kind,
                                                                    handheld](benchmark::State& s) {
                run_effect(s, kind, handheld);
            })->Unit(benchmark::kMillisecond);
        };
        if (kind == ClipEffectKind::CameraShake) {
            add(name + "/handheld", true);
            add(name + "/steady", false);
        } else {
            add(name, true);
        }
    }
    for (const auto kind : {ClipEffectKind::Snow, ClipEffectKind::Glitch}) {
        const std::string name = "preview/" + std::string(clip_effect_kind_name(kind));
        benchmark::RegisterBenchmark(ours_name(name).c_str(), [kind](benchmark::State& s) {
            run_preview(s, kind);
        })->Unit(benchmark::kMillisecond);
    }
    for (const auto& [name, graph] : kPeers) {
        benchmark::RegisterBenchmark((std::string("ffmpeg/") + name).c_str(), BM_Peer, graph)
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    PairReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Pair& p : kPairs) reporter.print(p);
    reporter.print_over(33.0);
    benchmark::Shutdown();
    return 0;
}
