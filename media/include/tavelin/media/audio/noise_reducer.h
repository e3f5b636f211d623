#pragma once
// Spectral subtraction of steady background noise, with a noise profile measured once from
// the clip itself: the mean power of its quietest tenth in 48 logarithmic bands.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tavelin/media/av_result.h"

namespace tavelin::media {

inline constexpr std::size_t kNoiseBands = 48;

struct DenoiseSettings {
    float amount = 0.5f;       // 0.5 "Reduce noise", 0.85 "Strong"
    std::vector<float> bands;  // noise power of band 0 … 47
};

// The band of a frequency in Hz: logarithmic from 40 Hz (band 0) to 22 kHz (band 47).
std::size_t noise_band(float frequency);

// Listens to [start, end) of a file's sound (at least half a second) and returns the noise
// power of its quietest tenth per band. Blocking.
AvResult<std::vector<float>> measure_noise_profile(const std::string& path, double start,
                                                   double end);

// One channel's streaming filter. Its output lags its input by exactly 1023 samples.
class NoiseReducer {
public:
    // Missing bands of a short list count as no noise.
    NoiseReducer(const DenoiseSettings& settings, std::uint32_t rate);
    NoiseReducer(NoiseReducer&&) noexcept;
    NoiseReducer& operator=(NoiseReducer&&) noexcept;
    ~NoiseReducer();

    // Replaces each sample, in order, by one output sample.
    void process(float* samples, std::size_t count);

private:
    void process_hop();

    struct Transforms;
    std::unique_ptr<Transforms> fft_;
    float amount_;
    std::array<float, 513> noise_{};
    std::array<float, 513> power_{};
    std::array<float, 513> gains_{};
    std::array<float, 1024> analysis_{};
    std::array<float, 1024> accumulator_{};
    std::array<float, 256> hop_{};
    std::size_t hop_fill_ = 0;
    std::array<float, 256> output_{};
    std::size_t output_head_ = 0;
    std::size_t output_size_ = 0;
};

}  // namespace tavelin::media
