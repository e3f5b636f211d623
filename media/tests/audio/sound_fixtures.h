#pragma once
// Sound fixtures made at test time with ffmpeg, and small measurements on what comes back.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "tavelin/media/audio/audio_decoder.h"
#include "tavelin_test/support.h"

namespace tavelin::media::testing {

// Runs ffmpeg on a lavfi source and writes `out`; fails the test when ffmpeg fails.
inline void make_sound(const std::string& lavfi, const std::string& out,
                       const std::vector<std::string>& extra = {}) {
    std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i", lavfi};
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back(out);
    ASSERT_EQ(tavelin::test::run_quiet(argv), 0) << "ffmpeg could not make " << out;
}

// A stereo float WAV whose every sample is its own time divided by `scale`, so a value tells
// where in the file it came from.
inline void make_ramp(const std::string& out, double seconds, int rate = 48000,
                      double scale = 20.0) {
    const std::string v = "t/" + std::to_string(scale);
    make_sound(
        "aevalsrc=" + v + "|" + v + ":s=" + std::to_string(rate) + ":d=" + std::to_string(seconds),
        out, {"-c:a", "pcm_f32le"});
}

// Every value of a file's sound until the decoder runs dry.
inline std::vector<float> decode_all(AudioDecoder& decoder, std::size_t block = 1024) {
    std::vector<float> all;
    std::vector<float> buf(block);
    while (!(decoder.at_end() && decoder.queued() == 0)) {
        EXPECT_TRUE(decode_audio(decoder, buf.data(), buf.size()).has_value());
        all.insert(all.end(), buf.begin(), buf.end());
    }
    return all;
}

// Left channel of interleaved stereo values.
inline std::vector<float> left_of(const std::vector<float>& stereo) {
    std::vector<float> left(stereo.size() / 2);
    for (std::size_t i = 0; i < left.size(); ++i) left[i] = stereo[2 * i];
    return left;
}

// Frequency of the strongest bin of a Hann-windowed DFT, refined by parabolic interpolation.
inline double peak_frequency(const std::vector<float>& mono, double rate) {
    std::size_t n = 1;
    while (n * 2 <= mono.size() && n < (1u << 16)) n *= 2;
    const std::size_t offset = (mono.size() - n) / 2;
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / n);
        a[i] = mono[offset + i] * w;
    }
    // Iterative radix-2 FFT: small, and keeps the tests free of a second FFT library.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const auto wl = std::polar(1.0, -2 * std::numbers::pi / len);
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1);
            for (std::size_t j = 0; j < len / 2; ++j) {
                auto u = a[i + j], v = a[i + j + len / 2] * w;
                a[i + j] = u + v;
                a[i + j + len / 2] = u - v;
                w *= wl;
            }
        }
    }
    std::size_t best = 1;
    for (std::size_t k = 1; k < n / 2; ++k) {
        if (std::abs(a[k]) > std::abs(a[best])) best = k;
    }
    const double l = std::log(std::abs(a[best - 1]) + 1e-30);
    const double c = std::log(std::abs(a[best]) + 1e-30);
    const double r = std::log(std::abs(a[best + 1]) + 1e-30);
    const double shift = 0.5 * (l - r) / (l - 2 * c + r);
    return (best + shift) * rate / n;
}

}  // namespace tavelin::media::testing
