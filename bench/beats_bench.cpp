// Beats of 3 minutes of a 120 BPM click track: ours against `aubio beat`. Prints the time
// ratio and the share of aubio's beats that lie within 30 ms of one of ours.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "ratio_reporter.h"
#include "sound_bench_support.h"
#include "tavelin/media/audio/beats.h"

using namespace tavelin;

namespace {

// Both benchmarks read one generated sound, made on the first call of fixture() and reused
// afterwards. BM_BeatsOurs leaves its last result in a shared variable, which main compares with a
// fresh aubio run once the benchmarks are over. The benchmarks therefore have to run before that
// comparison, and it is skipped when either side has no beats.
const std::string& fixture() {
    // 0.01 s of tone and 0.49 s of silence make 0.5 s, which is one beat at 120 BPM; played once
    // and repeated 359 times, that is 360 x 0.5 = 180 s.
    static const std::string path = bench::make_once(
        bench::cache_path("clicks-3min.wav"),
        {"sox", "-n", "-r", "44100", "-c", "1", bench::cache_path("clicks-3min.wav"), "synth",
         "0.01", "sine", "1000", "pad", "0", "0.49", "repeat", "359"});
    return path;
}

std::vector<double> aubio_beats(const std::string& path) {
    const auto run = test::run_capture({"aubio", "beat", path});
    std::vector<double> times;
    std::istringstream in(run.out);
    for (double t; in >> t;) times.push_back(t);
    return times;
}

// Stays empty if BM_BeatsOurs is filtered out or its decoding fails.
media::Beats ours;

void BM_BeatsOurs(benchmark::State& state) {
    for (auto _ : state) {
        auto r = media::find_beats_in_file(fixture(), 180.0);
        if (!r) {
            state.SkipWithError("decoder failed");
            return;
        }
        ours = *r;
    }
    state.counters["beats"] = static_cast<double>(ours.times.size());
    state.counters["tempo"] = ours.tempo;
}

void BM_BeatsAubio(benchmark::State& state) {
    for (auto _ : state) bench::seconds_of({"aubio", "beat", fixture()});
    // Counted after the loop, so this extra run of aubio is not timed.
    state.counters["beats"] = static_cast<double>(aubio_beats(fixture()).size());
}

}  // namespace

BENCHMARK(BM_BeatsOurs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BeatsAubio)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The library appends "/iterations:3" because of Iterations(3); change one and the other must
    // follow.
    reporter.print_ratio("BM_BeatsOurs/iterations:3", "BM_BeatsAubio/iterations:3");
    const auto theirs = aubio_beats(fixture());
    if (!theirs.empty() && !ours.times.empty()) {
        std::size_t near = 0;
        for (double t : theirs) {
            // Needs our times in ascending order. The nearest beat is either the first one not
            // before t or the one just ahead of it: with ours at 1.00 and 1.50 and t = 1.02, the
            // gaps are 0.48 and 0.02, so t counts as near.
            const auto at = std::lower_bound(ours.times.begin(), ours.times.end(), t);
            double gap = 1e9;
            if (at != ours.times.end()) gap = *at - t;
            if (at != ours.times.begin()) gap = std::min(gap, t - *(at - 1));
            if (gap <= 0.030) ++near;
        }
        std::printf("%zu of aubio's %zu beats within 30 ms of ours: %.3f (target >= 0.95)\n", near,
                    theirs.size(), static_cast<double>(near) / theirs.size());
    }
    benchmark::Shutdown();
    return 0;
}
