#include "tavelin/media/audio/sound_alignment.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavutil/error.h>
}

#include "audio/mono_sound.h"
#include "audio/rounding.h"
#include "audio/short_time_fft.h"
#include "tavelin/media/audio/audio_decoder.h"

namespace tavelin::media {

namespace {

bool stopped(const std::atomic<bool>* stop) {
    return stop && stop->load(std::memory_order_relaxed);
}

template <class T>
void drop_trailing_zeros(std::vector<T>& v) {
    while (!v.empty() && v.back() == T{0}) v.pop_back();
}

// Forward and inverse transforms of one size over three buffers; FFTW's planner is shared
// with the mixer's threads, so plans come and go under its lock.
class CorrelationPlans {
public:
    explicit CorrelationPlans(std::size_t size) : size_(size) {
        std::lock_guard guard(audio::fftw_planner_lock());
        a_ = fftwf_alloc_complex(size);
        b_ = fftwf_alloc_complex(size);
        const int n = static_cast<int>(size);
        forward_a_ = fftwf_plan_dft_1d(n, a_, a_, FFTW_FORWARD, FFTW_ESTIMATE);
        forward_b_ = fftwf_plan_dft_1d(n, b_, b_, FFTW_FORWARD, FFTW_ESTIMATE);
        inverse_ = fftwf_plan_dft_1d(n, a_, a_, FFTW_BACKWARD, FFTW_ESTIMATE);
    }
    ~CorrelationPlans() {
        std::lock_guard guard(audio::fftw_planner_lock());
        fftwf_destroy_plan(forward_a_);
        fftwf_destroy_plan(forward_b_);
        fftwf_destroy_plan(inverse_);
        fftwf_free(a_);
        fftwf_free(b_);
    }
    CorrelationPlans(const CorrelationPlans&) = delete;
    CorrelationPlans& operator=(const CorrelationPlans&) = delete;

    // r[k] = circular correlation of a with b at lag k, phase transform applied.
    void correlate(const std::vector<float>& a, const std::vector<float>& b) {
        fill(a_, a);
        fill(b_, b);
        fftwf_execute(forward_a_);
        fftwf_execute(forward_b_);
        for (std::size_t k = 0; k < size_; ++k) {
            const std::complex<float> x(a_[k][0], a_[k][1]);
            const std::complex<float> y(b_[k][0], b_[k][1]);
            std::complex<float> p = x * std::conj(y);
            p /= std::max(std::abs(p), 1e-9f);
            a_[k][0] = p.real();
            a_[k][1] = p.imag();
        }
        fftwf_execute(inverse_);
    }

    float at(std::size_t k) const { return a_[k][0]; }

private:
    void fill(fftwf_complex* into, const std::vector<float>& from) {
        std::memset(into, 0, sizeof(fftwf_complex) * size_);
        for (std::size_t i = 0; i < from.size(); ++i) into[i][0] = from[i];
    }

    std::size_t size_;
    fftwf_complex* a_ = nullptr;
    fftwf_complex* b_ = nullptr;
    fftwf_plan forward_a_ = nullptr;
    fftwf_plan forward_b_ = nullptr;
    fftwf_plan inverse_ = nullptr;
};

// The total order of floats (NaN above every number) as a signed integer key.
std::int32_t order_key(float v) {
    auto bits = std::bit_cast<std::int32_t>(v);
    return bits < 0 ? bits ^ 0x7fffffff : bits;
}

}  // namespace

namespace audio {

AvResult<std::vector<float>> read_mono_sound(const std::string& path,
                                             const std::atomic<bool>* stop) {
    auto decoder = open_audio_decoder(path, kAlignRate);
    if (!decoder) return std::unexpected(decoder.error());
    std::vector<float> mono;
    std::vector<float> buffer(2 * kAlignRate);
    while (!(decoder->at_end() && decoder->queued() == 0)) {
        if (stopped(stop)) return std::unexpected(AVERROR_EXIT);
        if (auto ok = decode_audio(*decoder, buffer.data(), buffer.size()); !ok) {
            return std::unexpected(ok.error());
        }
        for (std::size_t i = 0; i < buffer.size(); i += 2) {
            mono.push_back((buffer[i] + buffer[i + 1]) * 0.5f);
        }
        if (mono.size() >= kAlignMostSamples) break;
    }
    drop_trailing_zeros(mono);
    return mono;
}

}  // namespace audio

AvResult<std::vector<float>> sound_level_track(const std::string& path,
                                               const std::atomic<bool>* stop) {
    constexpr std::uint32_t kRate = 8000;
    constexpr std::size_t kBlockFrames = 80;  // 10 ms
    auto decoder = open_audio_decoder(path, kRate);
    if (!decoder) return std::unexpected(decoder.error());
    std::vector<float> levels;
    std::vector<float> buffer(2 * kRate);
    while (!(decoder->at_end() && decoder->queued() == 0)) {
        if (stopped(stop)) return std::unexpected(AVERROR_EXIT);
        if (auto ok = decode_audio(*decoder, buffer.data(), buffer.size()); !ok) {
            return std::unexpected(ok.error());
        }
        for (std::size_t block = 0; block < kRate / kBlockFrames; ++block) {
            const float* at = buffer.data() + 2 * kBlockFrames * block;
            float sum = 0.0f;
            for (std::size_t i = 0; i < kBlockFrames; ++i) {
                const float m = (at[2 * i] + at[2 * i + 1]) * 0.5f;
                sum += m * m;
            }
            levels.push_back(std::sqrt(sum / static_cast<float>(kBlockFrames)));
        }
    }
    drop_trailing_zeros(levels);
    return levels;
}

AvResult<double> align_by_sound(const std::string& first, const std::string& second,
                                const std::atomic<bool>* stop) {
    auto a = audio::read_mono_sound(first, stop);
    if (!a) return std::unexpected(a.error());
    auto b = audio::read_mono_sound(second, stop);
    if (!b) return std::unexpected(b.error());
    const auto la = static_cast<std::int64_t>(a->size());
    const auto lb = static_cast<std::int64_t>(b->size());
    if (la == 0 || lb == 0) return 0.0;

    // Greater than A + B - 1, so no lag wraps onto another.
    const std::size_t size = std::bit_ceil(static_cast<std::size_t>(la + lb));
    CorrelationPlans plans(size);
    plans.correlate(*a, *b);

    const std::int64_t least_overlap = std::min(la, lb) / 5;
    bool found = false;
    std::int64_t best_lag = 0;
    std::int32_t best_key = 0;
    for (std::int64_t d = -(lb - 1); d <= la - 1; ++d) {
        const std::int64_t overlap = std::min(la, d + lb) - std::max<std::int64_t>(d, 0);
        if (overlap < least_overlap) continue;
        const std::size_t slot =
            d >= 0 ? static_cast<std::size_t>(d) : size - static_cast<std::size_t>(-d);
        const std::int32_t key = order_key(plans.at(slot));
        if (!found || key >= best_key) {
            found = true;
            best_key = key;
            best_lag = d;
        }
    }
    return found ? static_cast<double>(best_lag) / audio::kAlignRate : 0.0;
}

std::vector<CameraCut> who_talks_when(const std::vector<std::vector<float>>& tracks,
                                      double shortest_shot) {
    if (tracks.empty()) return {};
    std::size_t n = tracks.front().size();
    for (const auto& t : tracks) n = std::min(n, t.size());
    if (n == 0) return {};

    constexpr std::size_t kHalfWindow = 50;
    std::vector<std::vector<float>> smooth(tracks.size());
    for (std::size_t c = 0; c < tracks.size(); ++c) {
        const float* track = tracks[c].data();
        std::vector<float> loud;
        for (std::size_t i = 0; i < n; ++i) {
            if (track[i] > 1e-4f) loud.push_back(track[i]);
        }
        float reference = 1.0f;
        if (!loud.empty()) {
            std::sort(loud.begin(), loud.end());
            reference = std::max(loud[loud.size() * 9 / 10], 1e-4f);
        }
        // Running sums in 64 bits keep long tracks from drifting.
        std::vector<double> prefix(n + 1, 0.0);
        for (std::size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + track[i] / reference;
        auto& s = smooth[c];
        s.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t lo = i >= kHalfWindow ? i - kHalfWindow : 0;
            const std::size_t hi = std::min(i + kHalfWindow, n);
            s[i] = static_cast<float>((prefix[hi] - prefix[lo]) / static_cast<double>(hi - lo));
        }
    }

    auto loudest_at = [&](std::size_t f) {
        std::size_t best = 0;
        for (std::size_t c = 1; c < smooth.size(); ++c) {
            if (smooth[c][f] >= smooth[best][f]) best = c;
        }
        return best;
    };
    std::vector<CameraCut> raw = {{0, loudest_at(0)}};
    std::size_t current = raw.front().camera;
    for (std::size_t f = 1; f < n; ++f) {
        const std::size_t g = loudest_at(f);
        const double level = smooth[g][f];
        if (g != current && level > 0.15 && level > 1.5 * smooth[current][f]) {
            raw.push_back({f, g});
            current = g;
        }
    }

    const std::uint64_t least = audio::truncate_to_count(shortest_shot * 100.0);
    std::vector<CameraCut> kept;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const std::uint64_t end = i + 1 < raw.size() ? raw[i + 1].index : n;
        const std::uint64_t length = end - raw[i].index;
        if (kept.empty() || (length >= least && raw[i].camera != kept.back().camera)) {
            kept.push_back(raw[i]);
        }
    }
    kept.front().index = 0;
    return kept;
}

}  // namespace tavelin::media
