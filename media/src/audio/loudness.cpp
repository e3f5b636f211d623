/*
 * Measures the gated loudness of a stretch of an audio file, in LUFS. Each channel is weighted by
 * its own filter and summed into mean squares over 100 ms sub-blocks, which is all that is kept of
 * the sound. Once reading ends, those are joined into overlapping 400 ms windows, and two gates
 * drop the quiet ones before the average is taken.
 */
#include "tavelin/media/audio/loudness.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "audio/rounding.h"
#include "tavelin/media/audio/audio_decoder.h"

namespace tavelin::media {

namespace {

constexpr std::uint32_t kRate = 48000;
// Interleaved stereo, so 4096 frames a read. Sub-blocks do not line up with that, which is why the
// sums carry over from one read to the next.
constexpr std::size_t kReadValues = 8192;
constexpr std::uint64_t kSubBlockFrames = 4800;  // 100 ms

// Transposed direct form II, a0 = 1.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double s1 = 0.0, s2 = 0.0;

    double step(double x) {
        const double y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }
};

// The K-weighting curve at 48 kHz: a high shelf, then a high pass.
struct KWeighting {
    Biquad shelf{1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241,
                 0.73248077421585};
    Biquad high_pass{1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};

    double step(double x) { return high_pass.step(shelf.step(x)); }
};

// z is a mean square and must be above zero; a z of 1 gives -0.691.
double lufs_of(double z) {
    return -0.691 + 10.0 * std::log10(z);
}

// Each window is four neighbouring sub-blocks, moved on by one: ten sub-blocks make seven windows.
// Averages are taken over energy, not decibels. Under 0.4 s of sound, or nothing above the gates,
// gives no value.
std::optional<double> gated_loudness(const std::vector<std::pair<double, double>>& sub_blocks) {
    if (sub_blocks.size() < 4) return std::nullopt;
    std::vector<double> kept;
    kept.reserve(sub_blocks.size() - 3);
    for (std::size_t i = 0; i + 3 < sub_blocks.size(); ++i) {
        double sum = 0.0;
        for (std::size_t j = i; j < i + 4; ++j) sum += sub_blocks[j].first + sub_blocks[j].second;
        const double z = 0.25 * sum;
        // The first gate, fixed at -70; testing z first keeps zero away from the logarithm.
        if (z > 0.0 && lufs_of(z) > -70.0) kept.push_back(z);
    }
    if (kept.empty()) return std::nullopt;
    double total = 0.0;
    for (double z : kept) total += z;
    // The second gate lies 10 below the loudness of what passed the first, so pauses in a
    // recording do not pull the result down.
    const double gate = lufs_of(total / static_cast<double>(kept.size())) - 10.0;
    double passed = 0.0;
    std::size_t count = 0;
    for (double z : kept) {
        if (lufs_of(z) > gate) {
            passed += z;
            ++count;
        }
    }
    if (count == 0) return std::nullopt;
    return lufs_of(passed / static_cast<double>(count));
}

}  // namespace

// An error means the file could not be opened, moved in or decoded; an empty optional means it was
// read but has no measurable loudness.
AvResult<std::optional<double>> measure_loudness(const std::string& path, double start,
                                                 double end) {
    auto decoder = open_audio_decoder(path, kRate);
    if (!decoder) return std::unexpected(decoder.error());
    // A NaN start counts as the file's beginning.
    const double from = std::isnan(start) ? 0.0 : start;
    if (auto ok = audio_seek(*decoder, std::max(from, 0.0)); !ok) {
        return std::unexpected(ok.error());
    }
    const std::uint64_t budget =
        audio::truncate_to_count(std::max(end - from, 0.0) * static_cast<double>(kRate));
    // An end at or before the start leaves nothing to measure, which is not an error.
    if (budget == 0) return std::optional<double>{};

    std::vector<float> buffer(kReadValues);
    std::vector<std::pair<double, double>> sub_blocks;
    // One filter per channel, kept for the whole run: its memory must flow on across buffers and
    // sub-blocks.
    KWeighting left, right;
    double left_sum = 0.0, right_sum = 0.0;
    std::uint64_t taken = 0, in_block = 0;
    while (taken < budget && !(decoder->at_end() && decoder->queued() == 0)) {
        if (auto ok = decode_audio(*decoder, buffer.data(), buffer.size()); !ok) {
            return std::unexpected(ok.error());
        }
        // The budget may run out in the middle of a buffer.
        for (std::size_t i = 0; i + 1 < buffer.size() && taken < budget; i += 2, ++taken) {
            const double l = left.step(buffer[i]);
            const double r = right.step(buffer[i + 1]);
            left_sum += l * l;
            right_sum += r * r;
            // Only full sub-blocks are stored, so up to 100 ms at the end goes uncounted.
            if (++in_block == kSubBlockFrames) {
                sub_blocks.emplace_back(left_sum / kSubBlockFrames, right_sum / kSubBlockFrames);
                left_sum = right_sum = 0.0;
                in_block = 0;
            }
        }
    }
    return gated_loudness(sub_blocks);
}

}  // namespace tavelin::media
