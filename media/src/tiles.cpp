/*
 * Produces the small previews of a media file: one thumbnail, a strip of evenly spaced pictures,
 * and audio peaks. The pictures come from a VideoReader opened with a small size limit, and the
 * strip asks it for the times worked out by filmstrip_times. The peaks come from a separate audio
 * decoder.
 */
#include "tavelin/media/tiles.h"

#include <algorithm>
#include <cmath>

#include "tavelin/media/audio/audio_decoder.h"
#include "tavelin/media/video_reader.h"

namespace tavelin::media {

AvResult<BgraFrame> thumbnail_picture(const std::filesystem::path& path, double t) {
    auto reader = VideoReader::open(path, 256, 160);
    if (!reader) return std::unexpected(reader.error());
    return reader->frame_at(t);
}

// Yields 1 to 48 times, at least one second apart before the cap at last. 10 s gives 0 to 9; 120 s
// gives steps of 2.5 up to 117.5. For 10.02 s the eleventh time is pulled back from 10 to 9.97. A
// non-finite or negative duration gives a single 0.
std::vector<double> filmstrip_times(double duration) {
    const double d = std::isfinite(duration) ? std::max(duration, 0.0) : 0.0;
    const double step = std::max(d / 48.0, 1.0);
    const double last = std::max(d - 0.05, 0.0);
    // The 1e-9 keeps rounding error in the division from adding an extra picture.
    const auto count = static_cast<std::uint32_t>(std::max(std::ceil(d / step - 1e-9), 1.0));
    std::vector<double> times;
    times.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) times.push_back(std::min(double(i) * step, last));
    return times;
}

// True means the file opened, even if decoding failed or take returned false partway.
bool filmstrip_pictures(const std::filesystem::path& path, double duration,
                        const std::function<bool(std::uint32_t, BgraFrame)>& take) {
    auto reader = VideoReader::open(path, 160, 100);
    if (!reader) return false;
    const std::vector<double> times = filmstrip_times(duration);
    for (std::uint32_t i = 0; i < times.size(); ++i) {
        auto pic = reader->frame_at(times[i]);
        if (!pic) break;
        if (!take(i, std::move(*pic))) break;
    }
    return true;
}

// Trailing zero peaks are removed, so a silent file gives an empty result.
AvResult<std::vector<float>> waveform_peaks(const std::filesystem::path& path,
                                            std::uint32_t per_second) {
    constexpr std::uint32_t kRate = 8000;
    auto decoder = open_audio_decoder(path.string(), kRate);
    if (!decoder) return std::unexpected(decoder.error());
    const std::uint32_t n = std::clamp<std::uint32_t>(per_second, 1, kRate);
    // With per_second = 50 a window is 2 * 160 = 320 samples, and a block holds 64 whole windows.
    const std::size_t window = 2 * (kRate / n);
    std::vector<float> block(window * 64);
    std::vector<float> peaks;
    while (!(decoder->at_end() && decoder->queued() == 0)) {
        if (auto r = decode_audio(*decoder, block.data(), block.size()); !r)
            return std::unexpected(r.error());
        for (std::size_t at = 0; at < block.size(); at += window) {
            float peak = 0.0f;
            for (std::size_t i = at; i < at + window; ++i) {
                const float v = std::fabs(block[i]);
                if (v > peak) peak = v;  // a NaN never compares greater
            }
            peaks.push_back(std::min(peak, 1.0f));
        }
    }
    while (!peaks.empty() && peaks.back() == 0.0f) peaks.pop_back();
    return peaks;
}

std::string filmstrip_key(const std::string& key, std::uint32_t index) {
    return "strip:" + key + ":" + std::to_string(index);
}

}  // namespace tavelin::media
