/*
 * Turns the quietest moments of a stretch of sound into one noise power per band, using the same
 * bands, window and transform size as NoiseReducer, so the figures can be compared directly. The
 * stretch is decoded at 48 kHz, mixed to mono and cut into overlapping frames. Each frame's power
 * is averaged per band, and the quietest tenth of the frames is averaged into the result.
 */
#include <algorithm>
#include <cmath>
#include <numeric>

#include "audio/short_time_fft.h"
#include "tavelin/media/audio/audio_decoder.h"
#include "tavelin/media/audio/noise_reducer.h"

namespace tavelin::media {

AvResult<std::vector<float>> measure_noise_profile(const std::string& path, double start,
                                                   double end) {
    constexpr std::uint32_t kRate = 48000;
    auto decoder = open_audio_decoder(path, kRate);
    if (!decoder) return std::unexpected(decoder.error());
    if (auto sought = audio_seek(*decoder, start); !sought) return std::unexpected(sought.error());

    // A stretch under half a second, even a reversed one, is widened to 0.5 s, or 24000 samples.
    const double span = std::max(end - start, 0.5) * kRate;
    const std::size_t budget = span >= 1e18 ? std::size_t(1e18) : static_cast<std::size_t>(span);
    std::vector<float> mono;
    std::vector<float> block(8192);
    // at_end() alone would lose what the decoder still has queued.
    while (mono.size() < budget && !(decoder->at_end() && decoder->queued() == 0)) {
        if (auto read = decode_audio(*decoder, block.data(), block.size()); !read) {
            return std::unexpected(read.error());
        }
        for (std::size_t i = 0; i + 1 < block.size(); i += 2) {
            mono.push_back((block[i] + block[i + 1]) * 0.5f);
        }
    }
    if (mono.size() > budget) mono.resize(budget);

    std::vector<float> profile(kNoiseBands, 0.0f);
    const std::size_t g = mono.size();
    if (g <= audio::kSpectrumSize) return profile;
    // Rounds up: 24000 samples give (22976 + 511) / 512 = 45 frames.
    const std::size_t frames = (g - audio::kSpectrumSize + 511) / 512;

    std::array<std::size_t, audio::kSpectrumBins> band_of{};
    std::array<float, kNoiseBands> bins_in_band{};
    for (int j = 0; j < audio::kSpectrumBins; ++j) {
        // Bins lie 46.875 Hz apart, so some low bands get none: bin 1 falls in band 1 and bin 2 in
        // band 6.
        band_of[j] = noise_band(static_cast<float>(j) * 48000.0f / 1024.0f);
        bins_in_band[band_of[j]] += 1.0f;
    }

    audio::SpectrumPair fft;
    const auto& window = audio::spectrum_window();
    std::vector<float> values(frames * kNoiseBands);
    std::vector<float> totals(frames);
    for (std::size_t k = 0; k < frames; ++k) {
        // The last frame may run past the end: its missing samples are silence.
        for (int i = 0; i < audio::kSpectrumSize; ++i) {
            const std::size_t at = 512 * k + static_cast<std::size_t>(i);
            fft.time[i] = (at < g ? mono[at] : 0.0f) * window[i];
        }
        fftwf_execute(fft.forward);
        std::array<float, kNoiseBands> sums{};
        for (int j = 0; j < audio::kSpectrumBins; ++j) {
            sums[band_of[j]] += fft.freq[j][0] * fft.freq[j][0] + fft.freq[j][1] * fft.freq[j][1];
        }
        float total = 0.0f;
        for (std::size_t b = 0; b < kNoiseBands; ++b) {
            // The minimum of 1 keeps a band without bins at 0 instead of 0 / 0.
            const float v = sums[b] / std::max(bins_in_band[b], 1.0f);
            values[k * kNoiseBands + b] = v;
            total += v;
        }
        totals[k] = total;
    }
    std::vector<std::size_t> order(frames);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return totals[a] < totals[b]; });
    // 45 frames leave the 4 quietest, and fewer than 20 leave one.
    const std::size_t quiet = std::max<std::size_t>(frames / 10, 1);
    for (std::size_t r = 0; r < quiet; ++r) {
        for (std::size_t b = 0; b < kNoiseBands; ++b) {
            profile[b] += values[order[r] * kNoiseBands + b] / static_cast<float>(quiet);
        }
    }
    return profile;
}

}  // namespace tavelin::media
