/*
 * Makes the sounds that cover a bleeped passage, as a stream or as one finished buffer. The synth
 * yields raw samples one at a time and, for most sounds, carries phase and filter state between
 * them, so samples must be asked for in order. The constructor measures the raw peak on a copy of
 * the synth and derives one gain from it. Each sample then gets that gain and a short fade at
 * either end. Filling and skipping share the position and the synth state.
 */
#include "tavelin/media/audio/bleep.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <numeric>
#include <utility>

#include "audio/rounding.h"

namespace tavelin::media {

namespace {

constexpr double kPi = std::numbers::pi;

// A two-pole resonator around centre hertz. The closer r is to 1, the narrower it is and the
// longer it rings; below 1 it dies away. y1 and y2 are its last two outputs, and the caller keeps
// them between samples.
double resonate(double centre, double r, double& y1, double& y2, double x, double rate) {
    const double y =
        2.0 * r * std::cos(2.0 * kPi * centre / rate) * y1 - r * r * y2 + (1.0 - r) * x;
    y2 = y1;
    y1 = y;
    return y;
}

// Paired by index with the radii below: three resonances that give the quack its vowel-like
// colour.
constexpr double kCentres[3] = {900.0, 1700.0, 2600.0};
constexpr double kRadii[3] = {0.92, 0.93, 0.94};

}  // namespace

// An unknown id becomes the tone, so a bleep is still heard.
BleepSound bleep_sound_from_id(std::string_view id) {
    if (id == "silence") return BleepSound::Silence;
    if (id == "boing") return BleepSound::Boing;
    if (id == "quack") return BleepSound::Quack;
    if (id == "scratch") return BleepSound::Scratch;
    return BleepSound::Tone;
}

std::string_view bleep_sound_id(BleepSound sound) {
    switch (sound) {
        case BleepSound::Silence:
            return "silence";
        case BleepSound::Boing:
            return "boing";
        case BleepSound::Quack:
            return "quack";
        case BleepSound::Scratch:
            return "scratch";
        case BleepSound::Tone:
            break;
    }
    return "tone";
}

// Expects index to rise by one from a fresh synth for the boing, quack and scratch, whose state
// advances once per call. Tone and silence depend on the index alone.
double BleepStream::Synth::next(std::uint64_t index) {
    const double i = static_cast<double>(index);
    const double t = i / rate;
    switch (sound) {
        case BleepSound::Silence:
            return 0.0;
        case BleepSound::Boing: {
            const double g = std::exp(-t / 0.22);
            const double h = std::exp(-t / 0.03);
            // The pitch starts at 170 Hz, jumps up within some 30 ms, then sinks towards 0.35 ×
            // 520 + 170 = 352 Hz.
            const double f = (0.35 + 0.65 * g) * (1.0 - h) * 520.0 + 170.0;
            const double wobble = 1.0 + std::exp(-t / 0.45) * 0.16 *
                                            std::sin(2.0 * kPi * 11.0 * t) *
                                            std::min(t / 0.05, 1.0);
            // Phase is summed step by step because the frequency changes; computing it as
            // frequency times time would make it jump. It is in radians here, but in whole cycles
            // for the quack.
            phase += wobble * f * 2.0 * kPi / rate;
            return (std::sin(phase) + 0.35 * std::sin(2.0 * phase) + 0.12 * std::sin(3.0 * phase)) *
                   std::min(t / 0.004, 1.0) * std::exp(-t / 0.38);
        }
        case BleepSound::Quack: {
            // A quack sounds for 0.24 s, then pauses for 0.12 s, over and over.
            const double u = std::fmod(t, 0.36);
            if (u < 0.24) {
                const double p = u / 0.24;
                const double f = 420.0 - 190.0 * p + 14.0 * std::sin(2.0 * kPi * 38.0 * u);
                phase += f / rate;
                phase -= std::floor(phase);
                const double x = (2.0 * phase - 1.0) + 0.25 * std::sin(phase * 6.2 * kPi * 9.0);
                double o[3];
                for (int k = 0; k < 3; ++k)
                    o[k] = resonate(kCentres[k], kRadii[k], res_y1[k], res_y2[k], x, rate);
                const double v = o[0] + 0.8 * o[1] + 0.45 * o[2];
                // The envelope reaches zero as p reaches 1, so the pause begins without a click.
                const double a = (1.0 - p * p * p) * std::min(u / 0.012, 1.0) *
                                 (0.75 + 0.25 * std::exp(-u / 0.1));
                return a * v;
            }
            // The resonators keep running on zero input, so the ringing has died down before the
            // next quack.
            for (int k = 0; k < 3; ++k)
                resonate(kCentres[k], kRadii[k], res_y1[k], res_y2[k], 0.0, rate);
            return 0.0;
        }
        case BleepSound::Scratch: {
            const double g = std::fmod(t, 0.16) / 0.16;
            // Even strokes sweep up from 350 to 3550 Hz and odd ones back down, so the pitch stays
            // continuous where they meet.
            const auto stroke = static_cast<std::uint64_t>(std::floor(t / 0.16));
            const double h = stroke % 2 == 0 ? g : 1.0 - g;
            const double f = 3200.0 * h * h + 350.0;
            // The cap keeps the filter coefficient bounded when the rate is low compared with the
            // sweep.
            const double c = std::min(std::sin(kPi * f / rate), 0.9);
            // A linear congruential step in wrapping 64-bit arithmetic. The same start gives the
            // same noise, which the cached peak relies on. The top 31 bits are then mapped to the
            // range from -1 up to 1.
            z = z * 6364136223846793005ULL + 1442695040888963407ULL;
            const double x = static_cast<double>(z >> 33) / 2147483648.0 * 2.0 - 1.0;
            // The band step uses the low value just updated; swapping the two lines makes a
            // different filter.
            low = low + 2.0 * c * band;
            band = band + 2.0 * c * (x - low - 0.18 * band);
            psi += f / rate;
            const double whistle = std::sin(2.0 * kPi * psi);
            return (0.25 * whistle * std::min(std::abs(band), 1.0) + 0.9 * band) *
                   std::exp(-t / 0.9) * std::pow(std::sin(g * kPi), 0.6);
        }
        case BleepSound::Tone:
            break;
    }
    return std::sin(2.0 * kPi * 1000.0 * i / rate);
}

namespace {

// The samples after which the sound never peaks higher than it did before.
std::uint64_t level_window(BleepSound sound, std::uint32_t rate) {
    switch (sound) {
        // At 48000 Hz this is 48 samples, at 44100 Hz 441.
        case BleepSound::Tone:
            // sin(2π × 1000 × i / rate) repeats every rate / gcd(rate, 1000) samples.
            return rate / std::gcd(rate, 1000u);
        case BleepSound::Boing:
            return audio::round_to_count(2.0 * rate);
        default:
            return audio::round_to_count(10.0 * rate);
    }
}

// Takes the synth by value, so measuring does not advance the caller's phase and filter state.
float peak_of(BleepStream::Synth probe, std::uint64_t samples) {
    float peak = 0.0f;
    for (std::uint64_t i = 0; i < samples; ++i) {
        const float v = static_cast<float>(probe.next(i));
        if (!std::isnan(v)) peak = std::max(peak, std::abs(v));
    }
    return peak;
}

// Every long bleep of a kind and rate has the same opening: its peak is found once.
float opening_peak(const BleepStream::Synth& synth, std::uint64_t window) {
    static std::mutex lock;
    static std::map<std::pair<BleepSound, std::uint32_t>, float> known;
    const auto key = std::pair{synth.sound, static_cast<std::uint32_t>(synth.rate)};
    {
        std::lock_guard guard(lock);
        if (auto it = known.find(key); it != known.end()) return it->second;
    }
    // Measured outside the lock, so a long measurement holds up no other stream. Two threads may
    // both do the work, but they get the same value and emplace keeps the first.
    const float peak = peak_of(synth, window);
    std::lock_guard guard(lock);
    known.emplace(key, peak);
    return peak;
}

}  // namespace

BleepStream::BleepStream(BleepSound sound, std::uint32_t rate, double length) {
    // The negated test also turns away a NaN length.
    if (rate == 0 || !(length > 0.0)) return;
    switch (sound) {
        case BleepSound::Tone:
        case BleepSound::Silence:
        case BleepSound::Boing:
        case BleepSound::Quack:
        case BleepSound::Scratch:
            synth_.sound = sound;
            break;
        // Reached only by a value outside the enumeration, such as one cast from an integer.
        default:
            synth_.sound = BleepSound::Tone;
    }
    synth_.rate = rate;
    const double r = rate;
    n_ = audio::round_to_count(length * r);
    if (n_ == 0 || synth_.sound == BleepSound::Silence) return;
    // The level is the peak of the sound as made, before any fade.
    const std::uint64_t window = std::min(n_, level_window(synth_.sound, rate));
    // Only a full window can be cached, since a shorter bleep may end before its loudest point and
    // so needs its own measurement.
    const float peak = window == level_window(synth_.sound, rate) ? opening_peak(synth_, window)
                                                                  : peak_of(synth_, window);
    if (peak > 1e-6f) {
        // Brings the peak to 0.2512 of full scale, about -12 dB, whichever sound it is. A nearly
        // silent sound is left alone rather than divided by almost nothing.
        scale_ = 0.2512f / peak;
        levelled_ = true;
    }
    std::uint64_t k = static_cast<std::uint64_t>(std::floor(r * 0.006));
    // 6 ms, or 288 samples at 48 kHz. Half the length at most, so the two fades never overlap, and
    // one sample at least, because finish divides by it.
    fade_ = std::max<std::uint64_t>(std::min(k, n_ / 2), 1);
}

// m is the distance to the nearer end. The raised cosine gives 0 at the first and last sample and
// 0.5 halfway through the fade; between the fades the sample passes unweighted.
float BleepStream::finish(double raw, std::uint64_t i) const {
    float v = static_cast<float>(raw);
    if (levelled_) v *= scale_;
    std::uint64_t m = fade_;
    if (i < fade_) {
        m = i;
    } else if (i >= n_ - fade_) {
        m = n_ - 1 - i;
    }
    if (m < fade_) {
        const float w = static_cast<float>(
            0.5 - 0.5 * std::cos(kPi * static_cast<double>(m) / static_cast<double>(fade_)));
        v *= w;
    }
    return std::isfinite(v) ? v : 0.0f;
}

void BleepStream::fill(float* out, std::size_t count) {
    std::size_t k = 0;
    if (synth_.sound != BleepSound::Silence) {
        for (; k < count && at_ < n_; ++k, ++at_) out[k] = finish(synth_.next(at_), at_);
    }
    // Whatever lies past the end of the bleep is zeroed, so the caller gets count samples in any
    // case.
    std::fill(out + k, out + count, 0.0f);
    if (synth_.sound == BleepSound::Silence) at_ = std::min(n_, at_ + count);
}

void BleepStream::skip(std::uint64_t count) {
    // Compares with what is left instead of adding first, so a huge count cannot overflow.
    const std::uint64_t target = count >= n_ - at_ ? n_ : at_ + count;
    const std::uint64_t window = audio::round_to_count(kExactSkipSeconds * synth_.rate);
    // A short skip runs the synth so its state is exactly that of continuous playing. A longer one
    // only moves the position: the tone still comes out the same, while the stateful sounds go on
    // from their old state.
    if (synth_.sound != BleepSound::Silence && target <= window) {
        for (; at_ < target; ++at_) (void)synth_.next(at_);
    }
    at_ = target;
}

std::vector<float> render_bleep(BleepSound sound, std::uint32_t rate, double length) {
    BleepStream stream(sound, rate, length);
    std::vector<float> s(static_cast<std::size_t>(stream.size()), 0.0f);
    stream.fill(s.data(), s.size());
    return s;
}

}  // namespace tavelin::media
