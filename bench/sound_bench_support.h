#pragma once
// Helpers the sound benchmarks share: fixtures made with ffmpeg, sox and espeak-ng in a
// cache folder (so a second run skips the slow ones), timed commands and small measurements.
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "tavelin/media/audio/audio_decoder.h"
#include "tavelin_test/support.h"

namespace tavelin::bench {

inline std::string cache_path(const std::string& name) {
    const char* base = std::getenv("TMPDIR");
    std::filesystem::path dir =
        std::filesystem::path(base && *base ? base : "/tmp") / "tavelin-sound-bench";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// Runs argv once unless `made` already exists; aborts the benchmark program when it fails.
inline std::string make_once(const std::string& made, const std::vector<std::string>& argv) {
    if (!std::filesystem::exists(made)) {
        if (tavelin::test::run_quiet(argv) != 0) {
            std::fprintf(stderr, "could not make %s with %s\n", made.c_str(), argv[0].c_str());
            std::exit(1);
        }
    }
    return made;
}

inline double seconds_of(const std::vector<std::string>& argv) {
    const auto t0 = std::chrono::steady_clock::now();
    if (tavelin::test::run_quiet(argv) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0].c_str());
        std::exit(1);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The left channel of a file's whole sound at `rate`, trailing silence removed.
inline std::vector<float> decode_left(const std::string& path, std::uint32_t rate) {
    auto decoder = media::open_audio_decoder(path, rate);
    if (!decoder) {
        std::fprintf(stderr, "could not decode %s\n", path.c_str());
        std::exit(1);
    }
    std::vector<float> left, block(8192);
    while (!(decoder->at_end() && decoder->queued() == 0)) {
        (void)media::decode_audio(*decoder, block.data(), block.size());
        for (std::size_t i = 0; i < block.size(); i += 2) left.push_back(block[i]);
    }
    while (!left.empty() && std::abs(left.back()) < 1e-4f) left.pop_back();
    return left;
}

// Strongest frequency between lo and hi Hz over the middle two seconds, by a Goertzel scan.
inline double peak_between(const std::vector<float>& mono, double rate, double lo, double hi) {
    const std::size_t n = std::min<std::size_t>(mono.size(), static_cast<std::size_t>(2 * rate));
    const std::size_t from = (mono.size() - n) / 2;
    double best_f = lo, best_p = -1;
    for (double f = lo; f <= hi; f += 0.05) {
        const double w = 2 * std::cos(2 * std::numbers::pi * f / rate);
        double s1 = 0, s2 = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / n);
            const double s = mono[from + i] * hann + w * s1 - s2;
            s2 = s1;
            s1 = s;
        }
        const double p = s1 * s1 + s2 * s2 - w * s1 * s2;
        if (p > best_p) {
            best_p = p;
            best_f = f;
        }
    }
    return best_f;
}

}  // namespace tavelin::bench
