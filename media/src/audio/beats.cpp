/*
 * Finds the tempo and beat times of a piece of sound. The samples become a curve of how sharply
 * the loudness rises from frame to frame, and all later steps work on that curve alone. Its
 * autocorrelation gives a whole-frame beat period, a comb search refines it to a fraction of a
 * frame, and a second comb picks the first beat. The beats are then walked from there, each pulled
 * onto a strong onset nearby. The file variant decodes to mono at a low rate and hands the samples
 * to the same search.
 */
#include "tavelin/media/audio/beats.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/rounding.h"
#include "tavelin/media/audio/audio_decoder.h"

namespace tavelin::media {

namespace {

constexpr std::uint32_t kReadRate = 11025;
constexpr std::size_t kFrame = 512;
// Half a frame, so neighbouring frames overlap; at 11025 Hz one hop is about 23.2 ms, the time
// resolution of the onset curve.
constexpr std::size_t kHop = 256;
constexpr std::size_t kMinFrames = 16;

// Log energy per frame, then its rises only, then what stands above the local mean. A steady sound
// or a slow swell therefore gives values near zero, and a sudden attack gives a peak.
std::vector<float> onset_strength(const float* samples, std::size_t n) {
    const std::size_t frames = n < kFrame ? 0 : (n - kFrame) / kHop;
    std::vector<float> e(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const float* at = samples + kHop * i;
        float sum = 0.0f;
        for (std::size_t k = 0; k < kFrame; ++k) sum += at[k] * at[k];
        // The small constant keeps the logarithm finite on digital silence.
        e[i] = std::log(sum / static_cast<float>(kFrame) + 1e-9f);
    }
    // One entry at least, so the curve is never empty even when the input is shorter than a frame.
    std::vector<float> d(std::max<std::size_t>(frames, 1), 0.0f);
    for (std::size_t i = 1; i < frames; ++i) d[i] = std::max(e[i] - e[i - 1], 0.0f);
    std::vector<float> o(d.size());
    for (std::size_t j = 0; j < d.size(); ++j) {
        // The mean runs over up to 16 frames, from j - 8 to j + 7, cut short at both ends; frame j
        // itself is always inside, so the divisor is never zero.
        const std::size_t lo = j >= 8 ? j - 8 : 0;
        const std::size_t hi = std::min(j + 8, d.size());
        float sum = 0.0f;
        for (std::size_t k = lo; k < hi; ++k) sum += d[k];
        const float mean = sum / static_cast<float>(hi - lo);
        o[j] = std::max(d[j] - mean, 0.0f);
    }
    return o;
}

// The comb sum over four periods of p frames, read between frames by linear interpolation.
double period_score(const std::vector<float>& o, double p) {
    // Four periods rather than one, so an error in p shows up four times as large and fractions of
    // a frame can be told apart.
    const double c = static_cast<double>(o.size());
    if (4.0 * p >= c - 1.0) return 0.0;
    double sum = 0.0;
    for (std::size_t j = 0;; ++j) {
        const double x = static_cast<double>(j) + 4.0 * p;
        // Stops while at + 1 is still a valid index for the interpolation.
        if (!(x < c - 1.0)) break;
        const auto at = static_cast<std::size_t>(x);
        const auto f = static_cast<float>(x - static_cast<double>(at));
        sum += o[j] * ((1.0f - f) * o[at] + f * o[at + 1]);
    }
    return sum;
}

}  // namespace

Beats find_beats(const float* samples, std::size_t count, std::uint32_t rate) {
    if (rate == 0) return {};
    const std::vector<float> o = onset_strength(samples, count);
    const std::size_t c = o.size();
    if (c < kMinFrames) return {};
    const double l = static_cast<double>(kHop) / rate;  // seconds a frame

    // Beats from 0.3 s to 1 s apart are tried, and no lag longer than half the curve. At 11025 Hz
    // that is lags 12 to 44, about 215 down to 59 beats a minute, so fewer than 24 frames give no
    // result.
    const std::size_t lo = std::max<std::size_t>(static_cast<std::size_t>(std::floor(0.3 / l)), 1);
    const std::size_t hi = std::min(static_cast<std::size_t>(std::ceil(1.0 / l)), c / 2);
    if (lo > hi) return {};
    std::size_t best_lag = 0;
    double best_score = 0.0;
    for (std::size_t t = lo; t <= hi; ++t) {
        double a = 0.0;
        for (std::size_t i = 0; i + t < c; ++i) a += o[i] * o[i + t];
        // Longer lags have fewer pairs to add, so the sum is averaged over them.
        a /= static_cast<double>(c - t);
        // A bell curve over octaves around 120 beats a minute settles the choice between a tempo
        // and its half or double: 60 and 240 both weigh about 0.54.
        const double z = std::log2((60.0 / (static_cast<double>(t) * l)) / 120.0) / 0.9;
        const double score = std::exp(-0.5 * z * z) * a;
        if (score > best_score) {
            best_score = score;
            best_lag = t;
        }
    }
    // No lag scored above zero, as with silence or an even sound.
    if (best_lag == 0) return {};

    double period = static_cast<double>(best_lag);
    double best_sum = -1.0;
    // Half a frame either way in steps of 0.05. At 11025 Hz a lag of 22 frames is about 117.5
    // beats a minute, and this covers roughly 114.8 to 120.2.
    for (int k = -10; k <= 10; ++k) {
        const double p = static_cast<double>(best_lag) + 0.05 * k;
        const double s = period_score(o, p);
        if (s > best_sum) {
            best_sum = s;
            period = p;
        }
    }

    Beats beats;
    beats.tempo = 60.0 / (l * period);

    const auto phases = std::max<std::size_t>(static_cast<std::size_t>(std::ceil(period)), 1);
    std::size_t best_phase = 0;
    double best_comb = 0.0;
    // Each whole-frame offset within one period is tried as the first beat, and the one whose grid
    // collects the most onset strength wins.
    for (std::size_t phi = 0; phi < phases; ++phi) {
        double sum = 0.0;
        for (std::size_t k = 0;; ++k) {
            const auto at = static_cast<std::size_t>(
                std::floor(static_cast<double>(phi) + static_cast<double>(k) * period));
            if (at >= c) break;
            sum += o[at];
        }
        if (sum > best_comb) {
            best_comb = sum;
            best_phase = phi;
        }
    }

    float total = 0.0f;
    for (float v : o) total += v;
    const float threshold = 2.0f * (total / static_cast<float>(c));
    const auto reach = static_cast<std::size_t>(std::floor(std::max(period / 10.0, 1.0)));
    double x = static_cast<double>(best_phase);
    for (;;) {
        const auto at = static_cast<std::size_t>(std::round(x));
        if (at >= c) break;
        const std::size_t from = at >= reach ? at - reach : 0;
        const std::size_t to = std::min(at + reach, c - 1);
        std::size_t strongest = from;
        for (std::size_t k = from; k <= to; ++k) {
            // On a tie the later frame wins.
            if (o[k] >= o[strongest]) strongest = k;
        }
        // Moving x itself, not just the reported time, lets the following beats drift with the
        // playing. Weak onsets leave the grid as it is.
        if (o[strongest] > threshold) x = static_cast<double>(strongest);
        // The centre of the half frame that is new in frame x: samples 256x + 256 to 256x + 512,
        // so 256x + 384. Frame 10 gives sample 2944, or 0.267 s at 11025 Hz.
        beats.times.push_back((x * kHop + kFrame - 128) / rate);
        x += period;
    }
    return beats;
}

AvResult<Beats> find_beats_in_file(const std::string& path, double seconds) {
    auto decoder = open_audio_decoder(path, kReadRate);
    if (!decoder) return std::unexpected(decoder.error());
    const std::uint64_t limit = audio::truncate_to_count(seconds * kReadRate);
    // The buffer grows with what is read: the limit may be huge or endless.
    std::vector<float> mono;
    std::vector<float> buffer(2 * kReadRate);
    // The decoder may have reached the end and still hold queued samples, so both are checked.
    while (mono.size() < limit && !(decoder->at_end() && decoder->queued() == 0)) {
        if (auto ok = decode_audio(*decoder, buffer.data(), buffer.size()); !ok) {
            return std::unexpected(ok.error());
        }
        for (std::size_t i = 0; i < buffer.size(); i += 2) {
            mono.push_back((buffer[i] + buffer[i + 1]) * 0.5f);
        }
    }
    // Whole buffers are appended, so up to a second too much may have been read.
    if (mono.size() > limit) mono.resize(static_cast<std::size_t>(limit));
    return find_beats(mono.data(), mono.size(), kReadRate);
}

}  // namespace tavelin::media
