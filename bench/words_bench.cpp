// Editing by words, against the tools a user would reach for instead:
// - the pause search (the speech level envelope of a one-hour timeline and the quiet runs in
//   it) against ffmpeg's silencedetect on the same sound, with the spans compared;
// - the speech read of a 3-minute range of a 2-hour 16 kHz file through the listening range
//   against ffmpeg reading the same range to raw floats, and the peak memory of our read
//   beside that of reading the whole file, each in a fresh process.
// Prints the ratios (below 1: ours is faster).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "brevel/captions.h"
#include "library/pause_review.h"
#include "ratio_reporter.h"
#include "tavelin_test/support.h"

namespace {

namespace core = tavelin::core;
namespace app = tavelin::app;

constexpr double kHour = 3600.0;

// A tone that falls silent for 0.8 s every 10 s.
const char* const kGappy = "0.5*sin(2*PI*300*t)*(1-between(mod(t\\,10)\\,6\\,6.8))";

struct Files {
    tavelin::test::TempDir dir;
    std::string hour, two_hours;
    bool ok = false;
    Files() {
        hour = (dir / "hour.wav").string();
        two_hours = (dir / "two-hours.wav").string();
        const std::string make_hour =
            std::string("ffmpeg -loglevel error -y -f lavfi -i \"aevalsrc=") + kGappy +
            ":s=8000:d=3600\" -ac 1 " + hour;
        const std::string make_long =
            "ffmpeg -loglevel error -y -f lavfi -i \"sine=f=200:r=16000:d=7200\" -ac 1 " +
            two_hours;
        ok = std::system(make_hour.c_str()) == 0 && std::system(make_long.c_str()) == 0;
    }
};

Files& files() {
    static Files f;
    return f;
}

// The project of one hour-long clip of the file, and its peaks at 20 a second.
struct Timeline {
    core::Project project;
    app::PeaksByAsset peaks;
    Timeline() {
        core::Asset a;
        a.id = "a";
        a.kind = core::AssetKind::Video;
        a.duration = kHour;
        a.has_audio = true;
        a.src = files().hour;
        project.assets.emplace(a.id, a);
        core::Track t;
        t.id = "v";
        t.kind = core::TrackKind::Video;
        project.tracks.push_back(t);
        core::MediaClip c;
        c.id = "c";
        c.track_id = "v";
        c.asset_id = "a";
        c.duration = kHour;
        project.clips.emplace(c.id, core::Clip(c));
        auto sound = app::read_speech_range(files().hour, 8000, 0, kHour);
        std::vector<float> p;
        if (sound)
            for (std::size_t i = 0; i < sound->size(); i += 400) {
                float m = 0;
                for (std::size_t j = i; j < std::min(sound->size(), i + 400); ++j)
                    m = std::max(m, std::fabs((*sound)[j]));
                p.push_back(m);
            }
        peaks["a"] = std::make_shared<const std::vector<float>>(std::move(p));
    }
};

Timeline& timeline() {
    static Timeline t;
    return t;
}

std::vector<core::Span> g_ours;
std::vector<core::Span> g_peer;

void BM_PauseSearch(benchmark::State& state) {
    if (!files().ok) return state.SkipWithError("ffmpeg could not make the sound");
    Timeline& t = timeline();
    for (auto _ : state) {
        const auto env = app::speech_level_envelope(t.project, t.peaks);
        g_ours = app::find_pauses(env, 0.4);
        benchmark::DoNotOptimize(g_ours);
    }
    state.counters["pauses"] = double(g_ours.size());
}

void BM_Silencedetect(benchmark::State& state) {
    if (!files().ok) return state.SkipWithError("ffmpeg could not make the sound");
    for (auto _ : state) {
        const std::string cmd = "ffmpeg -nostdin -hide_banner -i " + files().hour +
                                " -af silencedetect=noise=-38dB:d=0.4 -f null - 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        g_peer.clear();
        char line[512];
        double start = -1;
        while (p && std::fgets(line, sizeof line, p)) {
            const std::string s = line;
            if (auto i = s.find("silence_start: "); i != std::string::npos)
                start = std::atof(s.c_str() + i + 15);
            if (auto i = s.find("silence_end: "); i != std::string::npos && start >= 0)
                g_peer.push_back({start, std::atof(s.c_str() + i + 13)});
        }
        if (p) pclose(p);
    }
    state.counters["pauses"] = double(g_peer.size());
}

const double kFrom = 3600.0, kTo = 3780.0;

void BM_SpeechRange(benchmark::State& state) {
    if (!files().ok) return state.SkipWithError("ffmpeg could not make the sound");
    core::Project p;
    core::Asset a;
    a.id = "a";
    a.duration = 7200;
    p.assets.emplace("a", a);
    core::MediaClip c;
    c.id = "c";
    c.asset_id = "a";
    c.source_in = kFrom + 5;
    c.duration = kTo - kFrom - 10;
    p.clips.emplace("c", core::Clip(c));
    for (auto _ : state) {
        const auto range = app::speech_source_range(p, "a", 7200);
        auto got = app::read_speech_range(files().two_hours, 16000, range->first, range->second);
        benchmark::DoNotOptimize(got);
    }
}

void BM_FfmpegRange(benchmark::State& state) {
    if (!files().ok) return state.SkipWithError("ffmpeg could not make the sound");
    for (auto _ : state) {
        const std::string cmd = "ffmpeg -nostdin -loglevel error -ss 3600 -t 180 -i " +
                                files().two_hours + " -ac 1 -ar 16000 -f f32le - | wc -c";
        FILE* p = popen(cmd.c_str(), "r");
        char line[64];
        while (p && std::fgets(line, sizeof line, p)) {
        }
        if (p) pclose(p);
    }
}

// A status line of this process in KiB ("VmRSS", "VmHWM").
long status_kib(const char* key) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    char line[256];
    long kib = -1;
    const std::size_t n = std::strlen(key);
    while (f && std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0 && line[n] == ':') kib = std::atol(line + n + 1);
    if (f) std::fclose(f);
    return kib;
}

// The child's side: with the heap trimmed and the peak reset, what reading from..to adds to
// the resident memory at its peak, and that peak, in KiB.
int read_peak_child(const char* file, double from, double to) {
    malloc_trim(0);
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
    const long before = status_kib("VmRSS");
    auto got = app::read_speech_range(file, 16000, from, to);
    const long peak = status_kib("VmHWM");
    std::printf("%ld %ld\n", peak - before, peak);
    return got ? 0 : 1;
}

struct Peak {
    double added = 0, whole = 0;  // MiB
};

// Reads from..to of the two-hour file in a fresh process (this program started again), whose
// pages and heap are its own.
Peak peak_of_read(double from, double to) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return {};
    self[n] = 0;
    const std::string cmd = std::string("'") + self + "' --read-peak '" + files().two_hours + "' " +
                            std::to_string(from) + " " + std::to_string(to);
    FILE* p = popen(cmd.c_str(), "r");
    long added = 0, peak = 0;
    const bool ok = p && std::fscanf(p, "%ld %ld", &added, &peak) == 2;
    if (p) pclose(p);
    if (!ok) return {};
    return {double(added) / 1024.0, double(peak) / 1024.0};
}

}  // namespace

BENCHMARK(BM_PauseSearch)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Silencedetect)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SpeechRange)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FfmpegRange)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--read-peak") {
        return read_peak_child(argv[2], std::atof(argv[3]), std::atof(argv[4]));
    }
    benchmark::Initialize(&argc, argv);
    tavelin::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("BM_PauseSearch/iterations:3", "BM_Silencedetect/iterations:1");
    reporter.print_ratio("BM_SpeechRange/iterations:3", "BM_FfmpegRange/iterations:3");
    // Our spans have the margins taken off; silencedetect's have none.
    std::size_t agree = 0;
    for (const auto& peer : g_peer)
        for (const auto& ours : g_ours)
            if (std::fabs(ours.start - 0.12 - peer.start) <= 0.05 &&
                std::fabs(ours.end + 0.12 - peer.end) <= 0.05)
                ++agree;
    std::printf("pause spans agreeing with silencedetect within 0.05 s: %zu of %zu (ours %zu)\n",
                agree, g_peer.size(), g_ours.size());
    if (files().ok) {
        const Peak range = peak_of_read(kFrom, kTo), whole = peak_of_read(0, 7200);
        std::printf(
            "peak memory of the read (a fresh process): 3-minute range %.1f MiB, whole "
            "file %.1f MiB, ratio %.3f\n",
            range.whole, whole.whole, range.whole / whole.whole);
        std::printf(
            "memory the read adds at its peak: range %.1f MiB, whole file %.1f MiB, "
            "ratio %.3f (target <= 0.05)\n",
            range.added, whole.added, range.added / whole.added);
    }
    benchmark::Shutdown();
    return 0;
}
