// Integrated loudness of 10 minutes of 48 kHz stereo speech in pink noise: ours against
// ffmpeg's ebur128 filter. Prints the time ratio and the difference of the two values in LU.
// Then "even out loudness" as the button runs it, over eight 2-minute clips of that file,
// against ebur128 run over the same eight stretches one after another.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "inspector/clip_sound_job.h"
#include "ratio_reporter.h"
#include "sound_bench_support.h"
#include "tavelin/media/audio/loudness.h"

using namespace tavelin;

namespace {

// The static runs the chain of commands on the first call: a spoken sentence, the sentence
// repeated to ten minutes, ten minutes of noise, then the two mixed. Each step names its output
// file, which the next one reads.
const std::string& fixture() {
    static const std::string path = [] {
        const std::string speech = bench::make_once(
            bench::cache_path("loudness-speech.wav"),
            {"espeak-ng", "-w", bench::cache_path("loudness-speech.wav"),
             "A level meter listens to the whole programme and gives one number for it. Quiet "
             "pauses between the sentences should not pull that number down."});
        // Each pass of the speech gets 1.5 s of silence after it, and repeat 120 plays it 121
        // times in all. The trim to 600 s gives full length as long as speech and pause together
        // last at least 600 / 121, about 4.96 s.
        const std::string long_speech =
            bench::make_once(bench::cache_path("loudness-speech-10min.wav"),
                             {"sox", speech, "-r", "48000", "-c", "2",
                              bench::cache_path("loudness-speech-10min.wav"), "pad", "0", "1.5",
                              "repeat", "120", "trim", "0", "600"});
        const std::string noise = bench::make_once(
            bench::cache_path("loudness-noise-10min.wav"),
            {"sox", "-n", "-r", "48000", "-c", "2", bench::cache_path("loudness-noise-10min.wav"),
             "synth", "600", "pinknoise", "vol", "0.05"});
        return bench::make_once(
            bench::cache_path("loudness-mixed-10min.wav"),
            {"sox", "-m", long_speech, noise, bench::cache_path("loudness-mixed-10min.wav")});
    }();
    return path;
}

double ebur128_of(const std::string& path) {
    const auto run = test::run_capture({"ffmpeg", "-nostdin", "-nostats", "-i", path, "-af",
                                        "ebur128=framelog=verbose", "-f", "null", "-"});
    // The search starts at the last "Summary:" so that an "I:" logged earlier is passed over. If
    // there is no summary, both finds give npos and the result is NAN. From "I: -16.3 LUFS", stod
    // skips the space, reads -16.3 and stops at the unit.
    const auto at = run.err.find("I:", run.err.rfind("Summary:"));
    return at == std::string::npos ? NAN : std::stod(run.err.substr(at + 2));
}

// Carries the last measured value to main. It stays NAN if BM_LoudnessOurs was filtered out or
// failed.
double ours = NAN;

void BM_LoudnessOurs(benchmark::State& state) {
    const std::string& path = fixture();
    for (auto _ : state) {
        auto r = media::measure_loudness(path, 0.0, 600.0);
        // There are two layers to test before **r may be read: the call's own result, and the
        // number inside it.
        if (!r || !*r) {
            state.SkipWithError("no loudness");
            return;
        }
        ours = **r;
    }
    state.counters["lufs"] = ours;
}

void BM_LoudnessEbur128(benchmark::State& state) {
    const std::string& path = fixture();
    for (auto _ : state) {
        bench::seconds_of({"ffmpeg", "-nostdin", "-nostats", "-i", path, "-af",
                           "ebur128=framelog=verbose", "-f", "null", "-"});
    }
    // This extra run comes after the timing loop, so it adds nothing to the measured time.
    state.counters["lufs"] = ebur128_of(path);
}

// Eight 2-minute stretches a minute apart, as eight clips cut from one recording.
std::vector<app::ClipSoundJob> eight_clips() {
    // Clip 0 covers 0 to 120 s and clip 7 covers 420 to 540 s, so neighbours share a minute and
    // all eight fit in the 600 s file.
    std::vector<app::ClipSoundJob> jobs;
    for (int i = 0; i < 8; ++i)
        jobs.push_back({"clip" + std::to_string(i), fixture(), 60.0 * i, 60.0 * i + 120.0});
    return jobs;
}

void BM_EvenOutOurs(benchmark::State& state) {
    const auto jobs = eight_clips();
    for (auto _ : state) {
        const auto results = app::run_loudness_jobs(jobs);
        if (results.size() != jobs.size() ||
            std::any_of(results.begin(), results.end(), [](const auto& r) { return !r.lufs; })) {
            state.SkipWithError("a clip was not measured");
            return;
        }
        benchmark::DoNotOptimize(results.data());
    }
}

void BM_EvenOutEbur128(benchmark::State& state) {
    const auto jobs = eight_clips();
    for (auto _ : state) {
        // -ss and -t stand before -i, so they limit what ffmpeg reads. -t takes a length, hence
        // end minus start, 120 s here.
        for (const auto& j : jobs)
            bench::seconds_of({"ffmpeg", "-nostdin", "-nostats", "-ss", std::to_string(j.start),
                               "-t", std::to_string(j.end - j.start), "-i", j.path, "-af",
                               "ebur128=framelog=verbose", "-f", "null", "-"});
    }
}

}  // namespace

// A fixed iteration count becomes part of the benchmark's name, so changing it means changing the
// "/iterations:3" names given to print_ratio in main.
BENCHMARK(BM_EvenOutOurs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EvenOutEbur128)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoudnessOurs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoudnessEbur128)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("BM_LoudnessOurs/iterations:3", "BM_LoudnessEbur128/iterations:3");
    reporter.print_ratio("BM_EvenOutOurs/iterations:3", "BM_EvenOutEbur128/iterations:3");
    // The comparison costs one more ebur128 run. The reference has one decimal, so rounding alone
    // can account for 0.05 LU of the difference.
    if (!std::isnan(ours)) {
        const double reference = ebur128_of(fixture());
        std::printf("ours %.2f LUFS, ebur128 %.1f LUFS, difference %.2f LU (target <= 0.1)\n", ours,
                    reference, std::abs(ours - reference));
    }
    benchmark::Shutdown();
    return 0;
}
