// The mix of a minute of talk with 5,000 bleeps: today's mixer, which finds the mute spans
// near each chunk in a list ordered once, beside the mixer that walked every span for every
// sample. Both mix the same plan from the same file; the values must agree.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "mixer_before.h"
#include "ratio_reporter.h"
#include "sound_bench_support.h"
#include "tavelin/media/audio/mixer.h"
#include "tavelin/media/probe.h"

namespace {

using namespace tavelin::media;
namespace bench = tavelin::bench;

// A single plan drives the whole comparison: one clip that is silenced over a list of spans, plus
// a bleep source for each span. mix_minute pulls that plan through whichever mixer it is given,
// chunk by chunk, and returns a sum of the output. main first does this once per mixer and prints
// the two sums, then runs the timed benchmarks, which build the same plan again for themselves.
constexpr std::uint32_t kRate = 48000;
constexpr double kSeconds = 60.0;
constexpr std::size_t kBleeps = 5000;
// Counted in floats, not frames: 1024 frames of two channels.
constexpr std::size_t kChunk = 2 * 1024;

MixPlan minute_with_bleeps() {
    const std::string talk =
        bench::make_once(bench::cache_path("talk-minute.wav"),
                         {"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-f", "lavfi", "-i",
                          "sine=frequency=220:sample_rate=48000:duration=60", "-ac", "2", "-c:a",
                          "pcm_f32le", bench::cache_path("talk-minute.wav")});
    // Bleeps 6 ms long every 12 ms; listed in the caption order, so not by time.
    auto spans = std::make_shared<std::vector<MuteSpan>>();
    // The spans go into the clip and are then walked again to make the bleeps, so each silence and
    // its bleep share the same start and length.
    for (std::size_t i = 0; i < kBleeps; ++i) {
        // 2999 and 5000 have no common factor, so k takes each value from 0 to 4999 once, in
        // scattered order: 0, 2999, 998 and so on, which start at 0 s, 35.988 s and 11.976 s. A
        // step sharing a factor with kBleeps would repeat some spans and miss others.
        const std::size_t k = (i * 2999) % kBleeps;
        // The last span, k = 4999, runs from 59.988 s to 59.994 s, just inside the minute.
        const double start = 0.012 * static_cast<double>(k);
        spans->push_back({start, start + 0.006});
    }
    MixPlan plan;
    MixSource clip;
    clip.path = talk;
    clip.start = 0.0;
    clip.duration = kSeconds;
    clip.mute_spans = spans;
    plan.sources.push_back(clip);
    for (const MuteSpan& s : *spans) {
        MixSource bleep;
        bleep.start = s.start;
        bleep.duration = s.end - s.start;
        bleep.bleep_sound = 0;
        plan.sources.push_back(bleep);
    }
    return plan;
}

template <class M, class Mix>
double mix_minute(const MixPlan& plan, Mix mix) {
    // The mixer is built here, so its construction is part of the time the benchmarks measure.
    M mixer(plan, kRate, 0.0);
    std::vector<float> chunk(kChunk);
    double sum = 0.0;
    // 60 x 48000 / 1024 is 2812.5, cut to 2812: the last 512 frames are left out for both mixers
    // alike, so the sums still cover the same samples.
    const auto chunks = static_cast<std::size_t>(kSeconds * kRate / (kChunk / 2));
    for (std::size_t c = 0; c < chunks; ++c) {
        mix(mixer, chunk.data(), chunk.size());
        // Absolute values, because the positive and negative halves of a wave would otherwise
        // cancel and hide a difference in loudness.
        for (float v : chunk) sum += std::abs(v);
    }
    return sum;
}

void BM_MixWithBleeps(benchmark::State& state) {
    // Built outside the loop, so making the sound file and the spans is not timed.
    const MixPlan plan = minute_with_bleeps();
    for (auto _ : state)
        benchmark::DoNotOptimize(mix_minute<Mixer>(
            plan, [](Mixer& m, float* b, std::size_t n) { mix_audio_chunk(m, b, n); }));
}
BENCHMARK(BM_MixWithBleeps)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MixWithBleepsBefore(benchmark::State& state) {
    const MixPlan plan = minute_with_bleeps();
    for (auto _ : state)
        benchmark::DoNotOptimize(mix_minute<bench::before::MixerBefore>(
            plan, [](bench::before::MixerBefore& m, float* b, std::size_t n) {
                bench::before::mix_audio_chunk_before(m, b, n);
            }));
}
BENCHMARK(BM_MixWithBleepsBefore)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    ffmpeg_init();
    const MixPlan plan = minute_with_bleeps();
    const double now = mix_minute<Mixer>(
        plan, [](Mixer& m, float* b, std::size_t n) { mix_audio_chunk(m, b, n); });
    const double before = mix_minute<bench::before::MixerBefore>(
        plan, [](bench::before::MixerBefore& m, float* b, std::size_t n) {
            bench::before::mix_audio_chunk_before(m, b, n);
        });
    // The sums are for the reader to compare; the benchmarks run whatever they show.
    std::printf("sum of |values| over the minute: today %.6f, before %.6f\n", now, before);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // These names carry the iteration counts given at registration, 3 and 1.
    reporter.print_ratio("BM_MixWithBleeps/iterations:3", "BM_MixWithBleepsBefore/iterations:1",
                         "a minute with 5,000 bleeps, today / before");
    benchmark::Shutdown();
}
