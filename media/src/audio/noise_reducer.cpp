/*
 * Lowers steady noise in one channel by overlapping short-time transforms. process() collects 256
 * samples at a time; process_hop() then transforms the latest 1024, turns down the bins that stand
 * little above the noise figures, and overlap-adds the result. Power, gains and the accumulator
 * carry over between hops, so one object must be fed one continuous channel, in order.
 */
#include "tavelin/media/audio/noise_reducer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/short_time_fft.h"

namespace tavelin::media {

using audio::kSpectrumBins;
using audio::kSpectrumSize;

// Bands are spaced evenly in log frequency from 40 Hz (band 0) to 22 kHz (band 47), and anything
// outside goes to the end bands. For 1000 Hz, ln(25) / 6.31 = 0.51, times 47 is 23.98, so band 24.
std::size_t noise_band(float frequency) {
    const float ratio = std::log(std::max(frequency, 40.0f) / 40.0f) / 6.3099184f;
    const float place = std::clamp(ratio, 0.0f, 1.0f) * 47.0f;
    return std::min<std::size_t>(static_cast<std::size_t>(std::round(place)), 47);
}

struct NoiseReducer::Transforms {
    audio::SpectrumPair pair;
};

NoiseReducer::NoiseReducer(const DenoiseSettings& settings, std::uint32_t rate)
    : fft_(std::make_unique<Transforms>()), amount_(std::clamp(settings.amount, 0.0f, 1.0f)) {
    for (int c = 0; c < kSpectrumBins; ++c) {
        const std::size_t band =
            noise_band(static_cast<float>(rate) * static_cast<float>(c) / 1024.0f);
        noise_[c] = band < settings.bands.size() ? settings.bands[band] : 0.0f;
    }
    gains_.fill(1.0f);
}

// Defaulted here because destroying fft_ needs the complete Transforms.
NoiseReducer::NoiseReducer(NoiseReducer&&) noexcept = default;
NoiseReducer& NoiseReducer::operator=(NoiseReducer&&) noexcept = default;
NoiseReducer::~NoiseReducer() = default;

void NoiseReducer::process_hop() {
    const auto& window = audio::spectrum_window();
    std::memmove(analysis_.data(), analysis_.data() + 256, (kSpectrumSize - 256) * sizeof(float));
    std::memcpy(analysis_.data() + kSpectrumSize - 256, hop_.data(), 256 * sizeof(float));
    float* time = fft_->pair.time;
    fftwf_complex* freq = fft_->pair.freq;
    for (int i = 0; i < kSpectrumSize; ++i) time[i] = analysis_[i] * window[i];
    fftwf_execute(fft_->pair.forward);

    std::array<float, kSpectrumBins> s;
    for (int j = 0; j < kSpectrumBins; ++j)
        s[j] = freq[j][0] * freq[j][0] + freq[j][1] * freq[j][1];
    for (int j = 0; j < kSpectrumBins; ++j) {
        const float below = s[j == 0 ? 0 : j - 1];
        const float above = s[j == kSpectrumBins - 1 ? j : j + 1];
        power_[j] = 0.5f * power_[j] + 0.5f * (below + s[j] + above) / 3.0f;
    }
    const float over = 1.0f + 2.5f * amount_;
    const float floor = 0.25f - 0.2f * amount_;
    for (int c = 0; c < kSpectrumBins; ++c) {
        // With amount 0.5, over is 2.25 and the floor 0.15: noise 1 under power 9 gives a gain of
        // 0.75.
        const float gain =
            std::min(std::max(1.0f - over * noise_[c] / std::max(power_[c], 1e-12f), floor), 1.0f);
        // Gains rise fast and fall slowly: from 1.0 towards 0.15 the first hop reaches only 0.79.
        gains_[c] =
            gain > gains_[c] ? 0.6f * gain + 0.4f * gains_[c] : 0.25f * gain + 0.75f * gains_[c];
        // Scaling the kept half scales its mirror too: the inverse is Hermitian.
        freq[c][0] *= gains_[c];
        freq[c][1] *= gains_[c];
    }
    fftwf_execute(fft_->pair.inverse);
    // 1536 is 1024 for FFTW's unscaled round trip times 1.5, the sum of the squared Hann windows
    // at a hop of 256.
    for (int i = 0; i < kSpectrumSize; ++i) accumulator_[i] += time[i] * window[i] / 1536.0f;

    std::memcpy(output_.data(), accumulator_.data(), 256 * sizeof(float));
    output_head_ = 0;
    output_size_ = 256;
    std::memmove(accumulator_.data(), accumulator_.data() + 256,
                 (kSpectrumSize - 256) * sizeof(float));
    std::fill(accumulator_.end() - 256, accumulator_.end(), 0.0f);
}

void NoiseReducer::process(float* samples, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        hop_[hop_fill_++] = samples[i];
        if (hop_fill_ == 256) {
            hop_fill_ = 0;
            process_hop();
        }
        // Each sample comes back 1023 samples after it went in.
        samples[i] = output_head_ < output_size_ ? output_[output_head_++] : 0.0f;
    }
}

}  // namespace tavelin::media
