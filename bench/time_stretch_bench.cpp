// Time stretch of a 10 s, 440 Hz tone at ×0.5 and ×2: ours against `rubberband -T` and
// ffmpeg's atempo. Counters: x_realtime (sound seconds made per second), peak_hz and the
// length of the result against the expected length.
#include <benchmark/benchmark.h>

#include "sound_bench_support.h"
#include "tavelin/media/audio/time_stretcher.h"

using namespace tavelin;

namespace {

// Must equal the duration in tone()'s ffmpeg command; the expected length and x_realtime are
// worked out from it.
constexpr double kSeconds = 10.0;

std::string tone() {
    const std::string path = bench::cache_path("tone440-10s.wav");
    return bench::make_once(path,
                            {"ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i",
                             "sine=frequency=440:sample_rate=48000:duration=10", "-ac", "2", path});
}

// `out` is one channel at 48,000 Hz. At ×0.5 the 10 s tone should last 20 s, so a run of 0.1 s
// gives x_realtime 200. A time stretch keeps the pitch, so the peak should stay near 440 Hz.
void report(benchmark::State& state, const std::vector<float>& out, double speed,
            double seconds_per_run) {
    state.counters["x_realtime"] = (kSeconds / speed) / seconds_per_run;
    state.counters["peak_hz"] = bench::peak_between(out, 48000, 400, 480);
    state.counters["length_s"] = out.size() / 48000.0;
    state.counters["expected_s"] = kSeconds / speed;
}

void BM_StretchOurs(benchmark::State& state) {
    const double speed = state.range(0) / 100.0;
    const std::string path = tone();
    std::vector<float> left;
    double total = 0;
    for (auto _ : state) {
        // This clock covers opening the file, as the child programs' times do; copying out the
        // left channel below stays outside it.
        const auto t0 = std::chrono::steady_clock::now();
        auto decoder = media::open_audio_decoder(path, 48000);
        media::TimeStretcher stretcher(std::make_unique<media::DecoderSource>(std::move(*decoder)),
                                       48000, speed);
        // Two values a frame and 0.1 s of spare room: at ×0.5 that is 48,000 × 20.1 × 2 =
        // 1,929,600 values, filled 1,024 at a time with 384 in the last call.
        const std::size_t values = 2 * static_cast<std::size_t>(48000 * (kSeconds / speed + 0.1));
        std::vector<float> out(values);
        for (std::size_t at = 0; at < values; at += 1024) {
            stretcher.fill(out.data() + at, std::min<std::size_t>(1024, values - at));
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        left.clear();
        for (std::size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
        benchmark::DoNotOptimize(out.data());
    }
    while (!left.empty() && std::abs(left.back()) < 1e-4f) left.pop_back();
    // The near-silent tail under 1e-4 has been cut from `left`, so the spare room doesn't count
    // towards length_s.
    report(state, left, speed, total / state.iterations());
}

void BM_StretchRubberband(benchmark::State& state) {
    const double speed = state.range(0) / 100.0;
    const std::string out = bench::cache_path("rubberband-out.wav");
    double total = 0;
    for (auto _ : state) {
        // tone() runs before seconds_of starts, so making the file isn't in the sum. The output of
        // the last round is the one decoded for the report.
        total += bench::seconds_of({"rubberband", "-q", "-T", std::to_string(speed), tone(), out});
    }
    report(state, bench::decode_left(out, 48000), speed, total / state.iterations());
}

void BM_StretchAtempo(benchmark::State& state) {
    const double speed = state.range(0) / 100.0;
    const std::string out = bench::cache_path("atempo-out.wav");
    double total = 0;
    for (auto _ : state) {
        // `-y` lets later rounds write over the file; with `-nostdin` ffmpeg would otherwise stop
        // at the existing one.
        total += bench::seconds_of({"ffmpeg", "-nostdin", "-y", "-i", tone(), "-filter:a",
                                    "atempo=" + std::to_string(speed), out});
    }
    report(state, bench::decode_left(out, 48000), speed, total / state.iterations());
}

}  // namespace

// Speeds go in as hundredths, since Arg takes whole numbers: 50 is ×0.5, 200 is ×2.
BENCHMARK(BM_StretchOurs)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StretchRubberband)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StretchAtempo)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
