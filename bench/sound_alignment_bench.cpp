// Lining up two 10-minute recordings by their sound (the second starts 3 s into the first).
// Prints the time and the offset found.
#include <benchmark/benchmark.h>

#include "sound_bench_support.h"
#include "tavelin/media/audio/sound_alignment.h"

using namespace tavelin;

namespace {

struct Pair {
    std::string first, second;
};

// Both recordings are built on the first call and kept in a function-local static, so later calls
// hand back the same two paths without touching sox.
const Pair& fixture() {
    static const Pair p = [] {
        Pair p;
        // The first file runs 603 s because the second loses its first 3 s, which leaves it the
        // full 600 s. The tremolo makes the loudness of the noise rise and fall.
        p.first = bench::make_once(
            bench::cache_path("align-first.wav"),
            {"sox", "-n", "-r", "48000", "-c", "2", bench::cache_path("align-first.wav"), "synth",
             "603", "pinknoise", "vol", "0.3", "tremolo", "1.7", "80"});
        p.second =
            bench::make_once(bench::cache_path("align-second.wav"),
                             {"sox", p.first, bench::cache_path("align-second.wav"), "trim", "3"});
        return p;
    }();
    return p;
}

void BM_AlignTenMinutes(benchmark::State& state) {
    double offset = 0;
    for (auto _ : state) {
        auto r = media::align_by_sound(fixture().first, fixture().second);
        if (!r) {
            state.SkipWithError("decoder failed");
            return;
        }
        // Overwritten on each pass, so the counter reports the last alignment, not an average.
        offset = *r;
    }
    state.counters["offset_s"] = offset;
}

}  // namespace

BENCHMARK(BM_AlignTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
