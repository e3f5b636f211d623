// Noise reduction of espeak-ng speech in pink noise: ours against ffmpeg's afftdn.
// Counters: x_realtime and snr_gain_db (error against the clean speech, aligned by the lag
// of greatest correlation).
#include <benchmark/benchmark.h>

#include "sound_bench_support.h"
#include "tavelin/media/audio/noise_reducer.h"

using namespace tavelin;

namespace {

// Built once and shared by both benchmarks, so ours and afftdn are scored against the same
// samples. The two vectors have equal length, which snr_db counts on when it walks clean and looks
// up the other signal at a lag.
struct Fixture {
    std::string noisy_path;
    std::vector<float> clean;  // at 48 kHz, aligned with the noisy file
    std::vector<float> noisy;
};

// The static is filled on the first call, and each benchmark calls this ahead of its loop, so
// making the files is never timed.
const Fixture& fixture() {
    static const Fixture f = [] {
        Fixture f;
        const std::string speech = bench::make_once(
            bench::cache_path("speech.wav"),
            {"espeak-ng", "-w", bench::cache_path("speech.wav"),
             "Noise reduction should keep the words clear while the hiss of the room goes "
             "away. The quick brown fox jumps over the lazy dog, then rests by the river."});
        // One second of silence on both sides moves the speech to where snr_db starts counting,
        // since it leaves out the first 48000 samples.
        const std::string padded = bench::make_once(
            bench::cache_path("speech-padded.wav"),
            {"sox", speech, bench::cache_path("speech-padded.wav"), "pad", "1", "1"});
        // 14 s of noise is longer than the 10 s kept below, so the mix fills the whole trim even
        // when the speech is shorter.
        const std::string noise =
            bench::make_once(bench::cache_path("pink.wav"),
                             {"sox", "-n", "-r", "22050", "-c", "1", bench::cache_path("pink.wav"),
                              "synth", "14", "pinknoise", "vol", "0.3"});
        f.noisy_path = bench::make_once(
            bench::cache_path("noisy.wav"),
            {"sox", "-m", padded, noise, bench::cache_path("noisy.wav"), "trim", "0", "10"});
        f.clean = bench::decode_left(padded, 48000);
        f.noisy = bench::decode_left(f.noisy_path, 48000);
        // Speech shorter than the 10 s mix is filled up with silence, longer speech is cut.
        f.clean.resize(f.noisy.size(), 0.0f);
        return f;
    }();
    return f;
}

// sox -m halves each input; compare against the halved speech.
double snr_db(const std::vector<float>& clean, const std::vector<float>& out) {
    // Signal over error at one lag, without the first and last second. A clean sample of 0.4
    // counts as 0.2; if the output holds 0.22 the error is 0.02, and a ratio of 100 gives 20 dB.
    auto at_lag = [&](long lag) {
        double s = 0, e = 0;
        for (std::size_t i = 48000; i + 48000 < clean.size(); ++i) {
            const long j = static_cast<long>(i) + lag;
            if (j < 0 || j >= static_cast<long>(out.size())) continue;
            const double c = 0.5 * clean[i];
            s += c * c;
            e += (out[j] - c) * (out[j] - c);
        }
        return 10 * std::log10(s / e);
    };
    // The lag of greatest correlation, then the best error around it.
    long best_lag = 0;
    double best_corr = -1e300;
    for (long lag = -4096; lag <= 4096; ++lag) {
        double c = 0;
        // Two seconds of speech at every second sample are enough to place the peak and keep the
        // 8193 lags cheap. The halving is left out here because a constant factor does not move
        // the peak.
        for (std::size_t i = 48000; i < 48000 + 96000 && i < clean.size(); i += 2) {
            const long j = static_cast<long>(i) + lag;
            if (j >= 0 && j < static_cast<long>(out.size())) c += clean[i] * out[j];
        }
        if (c > best_corr) {
            best_corr = c;
            best_lag = lag;
        }
    }
    double best = -1e9;
    // Skipping samples can put the peak slightly off, so the two lags on either side are scored in
    // full as well.
    for (long lag = best_lag - 2; lag <= best_lag + 2; ++lag) best = std::max(best, at_lag(lag));
    return best;
}

void BM_DenoiseOurs(benchmark::State& state) {
    const Fixture& f = fixture();
    auto profile = media::measure_noise_profile(f.noisy_path, 0.0, 10.0);
    std::vector<float> out;
    double total = 0;
    for (auto _ : state) {
        // process works in place, so each pass needs a fresh copy of the noisy sound. The copy is
        // made before t0 and stays out of x_realtime, while building the reducer is counted.
        out = f.noisy;
        const auto t0 = std::chrono::steady_clock::now();
        media::NoiseReducer reducer(media::DenoiseSettings{0.5f, *profile}, 48000);
        reducer.process(out.data(), out.size());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    // Seconds of sound over mean seconds per pass: 10 s handled in 0.05 s gives 200.
    state.counters["x_realtime"] = (f.noisy.size() / 48000.0) / (total / state.iterations());
    state.counters["snr_before_db"] = snr_db(f.clean, f.noisy);
    state.counters["snr_gain_db"] = snr_db(f.clean, out) - snr_db(f.clean, f.noisy);
}

void BM_DenoiseAfftdn(benchmark::State& state, const std::string& filter) {
    const Fixture& f = fixture();
    const std::string out = bench::cache_path("afftdn-out.wav");
    double total = 0;
    for (auto _ : state) {
        // The time of the whole command, so process start, reading and writing the file count too.
        // With -y each pass replaces the last output, and the final one is scored.
        total +=
            bench::seconds_of({"ffmpeg", "-nostdin", "-y", "-i", f.noisy_path, "-af", filter, out});
    }
    auto denoised = bench::decode_left(out, 48000);
    state.counters["x_realtime"] = (f.noisy.size() / 48000.0) / (total / state.iterations());
    state.counters["snr_gain_db"] = snr_db(f.clean, denoised) - snr_db(f.clean, f.noisy);
}

}  // namespace

BENCHMARK(BM_DenoiseOurs)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_DenoiseAfftdn, defaults, std::string("afftdn"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
// Told the noise level and left to follow it, as a user tuning it for this file would.
BENCHMARK_CAPTURE(BM_DenoiseAfftdn, tuned, std::string("afftdn=nr=30:nf=-25:tn=1"))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

BENCHMARK_MAIN();
