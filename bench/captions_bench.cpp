// Real-time factor of hearing 60 s of espeak-ng speech with the tiny generated speech model:
// one part at a time with the whole thread budget, beside parts heard in parallel with the
// budget shared; prints the ratios. Also how long a run takes to end once asked to stop.
// The hand-set model decodes a fixed number of tokens per window as a real one would; the
// random one can wander through hundreds of short windows and fallbacks per part.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include <unistd.h>

#include "../captions/tests/spoken_sound.h"
#include "../captions/tests/tiny_models.h"
#include "tavelin/captions/transcribe.h"
#include "tavelin/captions/worker_counts.h"

namespace cap = tavelin::captions;
namespace test = tavelin::test;

namespace {

constexpr double kSeconds = 60.0;

struct Fixture {
    test::TempDir dir;
    std::string model;
    std::vector<float> sound;
    Fixture() {
        model =
            test::write_model(dir / "tiny.bin", test::tiny_whisper_model(test::TinyWhisper::parrot))
                .string();
        const std::string sentence =
            "The quick brown fox jumps over the lazy dog while the band plays on. ";
        std::string text;
        for (int i = 0; i < 16; ++i) text += sentence;
        sound = test::spoken_sound(text);
        sound.resize(static_cast<size_t>(kSeconds * 16000), 0.0f);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

unsigned budget() {
    unsigned cores = cap::available_cores();
    return std::max(2u, cores > 2 ? cores - 2 : 1u);
}

std::map<std::string, double> g_rtf;

void hear(benchmark::State& state, unsigned workers) {
    auto& f = fixture();
    if (f.sound.empty()) {
        state.SkipWithError("espeak-ng or ffmpeg is missing");
        return;
    }
    const unsigned threads = std::max(1u, budget() / workers);
    const std::string counts = std::to_string(workers) + "x" + std::to_string(threads);
    setenv("BREVEL_CAPTION_WORKERS", counts.c_str(), 1);
    double total = 0;
    size_t words = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        auto heard = cap::transcribe(f.model, f.sound, "en", 30.0, false, {},
                                     [](const cap::TranscribeProgress&) { return true; });
        double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!heard) {
            state.SkipWithError(heard.error().message.c_str());
            break;
        }
        words = heard->size();
        state.SetIterationTime(spent);
        total += spent;
    }
    unsetenv("BREVEL_CAPTION_WORKERS");
    if (state.iterations() == 0) return;
    const double rtf = total / state.iterations() / kSeconds;
    state.counters["rtf"] = rtf;
    state.counters["words"] = static_cast<double>(words);
    g_rtf[counts] = rtf;
    state.SetLabel(counts);
}

void BM_OnePartAtATime(benchmark::State& state) {
    hear(state, 1);
}
void BM_ParallelParts(benchmark::State& state) {
    hear(state, static_cast<unsigned>(state.range(0)));
}

BENCHMARK(BM_OnePartAtATime)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ParallelParts)
    ->Arg(2)
    ->Arg(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// From the progress callback's "stop" to the run's return.
void BM_StopLatency(benchmark::State& state) {
    auto& f = fixture();
    if (f.sound.empty()) {
        state.SkipWithError("espeak-ng or ffmpeg is missing");
        return;
    }
    for (auto _ : state) {
        std::chrono::steady_clock::time_point asked;
        auto heard = cap::transcribe(f.model, f.sound, "en", 30.0, false, {},
                                     [&](const cap::TranscribeProgress&) {
                                         asked = std::chrono::steady_clock::now();
                                         return false;
                                     });
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count());
        benchmark::DoNotOptimize(heard);
    }
}
BENCHMARK(BM_StopLatency)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    // The speech library's OpenMP threads busy-wait by default, which on a shared machine
    // costs far more than the work; measure with passive waiting unless told otherwise
    // (OMP_WAIT_POLICY=active to see the other side).
    if (std::getenv("OMP_WAIT_POLICY") == nullptr) {
        setenv("OMP_WAIT_POLICY", "passive", 1);
        execv("/proc/self/exe", argv);
    }
    std::printf("OpenMP wait policy: %s\n", std::getenv("OMP_WAIT_POLICY"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const std::string one = "1x" + std::to_string(budget());
    if (g_rtf.count(one)) {
        std::printf("\nreal-time factor, one part at a time (%s): %.4f\n", one.c_str(), g_rtf[one]);
        for (const auto& [counts, rtf] : g_rtf) {
            if (counts == one) continue;
            std::printf("real-time factor, parallel parts (%s): %.4f  one part / parallel = %.2f\n",
                        counts.c_str(), rtf, g_rtf[one] / rtf);
        }
        const auto def = cap::caption_worker_counts();
        std::printf("this machine's own counts: %ux%d\n", def.workers, def.threads);
    }
    return 0;
}
