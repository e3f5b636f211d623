// Decoding a 60-minute stereo mp3 to interleaved floats at its own rate: ours against
// `ffmpeg -f f32le`. Counter: x_realtime.
#include <benchmark/benchmark.h>

#include "sound_bench_support.h"

using namespace tavelin;

namespace {

std::string hour_mp3() {
    const std::string path = bench::cache_path("hour.mp3");
    // The tone and the noise are one channel each, and amerge joins them into the two channels of
    // the mp3. Both run for 3600 s, the figure that the x_realtime counters divide by.
    return bench::make_once(
        path, {"ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i",
               "sine=frequency=440:sample_rate=44100:duration=3600", "-f", "lavfi", "-i",
               "anoisesrc=r=44100:d=3600:a=0.05", "-filter_complex", "[0][1]amerge=inputs=2",
               "-c:a", "libmp3lame", "-b:a", "128k", path});
}

void BM_DecodeOurs(benchmark::State& state) {
    const std::string path = hour_mp3();
    double total = 0;
    std::size_t values = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto decoder = media::open_audio_decoder(path, 44100);
        std::vector<float> block(8192);
        // Reset on each pass, so that decoded_s describes one decode and not the sum of the
        // iterations.
        values = 0;
        // Reaching the end of the file is not enough to stop: sound may still be queued in the
        // decoder, so the loop goes on until the queue is empty too.
        while (!(decoder->at_end() && decoder->queued() == 0)) {
            (void)media::decode_audio(*decoder, block.data(), block.size());
            benchmark::DoNotOptimize(block.data());
            values += block.size();
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["x_realtime"] = 3600.0 / (total / state.iterations());
    // Two values make one stereo frame, so 317,520,000 values are 3600 s. Whole blocks are
    // counted, which makes the figure move in steps of 4096 frames, about 0.09 s.
    state.counters["decoded_s"] = values / 2 / 44100.0;
}

void BM_DecodeFfmpegF32le(benchmark::State& state) {
    const std::string path = hour_mp3();
    double total = 0;
    for (auto _ : state) {
        // This time includes starting the ffmpeg process.
        total += bench::seconds_of({"ffmpeg", "-nostdin", "-y", "-i", path, "-f", "f32le", "-ac",
                                    "2", "-ar", "44100", "/dev/null"});
    }
    state.counters["x_realtime"] = 3600.0 / (total / state.iterations());
}

}  // namespace

BENCHMARK(BM_DecodeOurs)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DecodeFfmpegF32le)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
