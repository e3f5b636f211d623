#include "tavelin/media/audio/bleep.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/rounding.h"

namespace tavelin::media {

namespace {

constexpr double kPi = std::numbers::pi;

void tone(std::vector<float>& s, double rate) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] = static_cast<float>(std::sin(2.0 * kPi * 1000.0 * static_cast<double>(i) / rate));
    }
}

void boing(std::vector<float>& s, double rate) {
    double phase = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double g = std::exp(-t / 0.22);
        const double h = std::exp(-t / 0.03);
        const double f = (0.35 + 0.65 * g) * (1.0 - h) * 520.0 + 170.0;
        const double wobble = 1.0 + std::exp(-t / 0.45) * 0.16 * std::sin(2.0 * kPi * 11.0 * t) *
                                        std::min(t / 0.05, 1.0);
        phase += wobble * f * 2.0 * kPi / rate;
        s[i] = static_cast<float>(
            (std::sin(phase) + 0.35 * std::sin(2.0 * phase) + 0.12 * std::sin(3.0 * phase)) *
            std::min(t / 0.004, 1.0) * std::exp(-t / 0.38));
    }
}

struct Resonator {
    double centre;
    double r;
    double y1 = 0.0;
    double y2 = 0.0;
    double step(double x, double rate) {
        const double y =
            2.0 * r * std::cos(2.0 * kPi * centre / rate) * y1 - r * r * y2 + (1.0 - r) * x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

void quack(std::vector<float>& s, double rate) {
    Resonator res[3] = {{900.0, 0.92}, {1700.0, 0.93}, {2600.0, 0.94}};
    double phase = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double u = std::fmod(t, 0.36);
        if (u < 0.24) {
            const double p = u / 0.24;
            const double f = 420.0 - 190.0 * p + 14.0 * std::sin(2.0 * kPi * 38.0 * u);
            phase += f / rate;
            phase -= std::floor(phase);
            const double x = (2.0 * phase - 1.0) + 0.25 * std::sin(phase * 6.2 * kPi * 9.0);
            const double o1 = res[0].step(x, rate);
            const double o2 = res[1].step(x, rate);
            const double o3 = res[2].step(x, rate);
            const double v = o1 + 0.8 * o2 + 0.45 * o3;
            const double a =
                (1.0 - p * p * p) * std::min(u / 0.012, 1.0) * (0.75 + 0.25 * std::exp(-u / 0.1));
            s[i] = static_cast<float>(a * v);
        } else {
            for (auto& r : res) r.step(0.0, rate);
            s[i] = 0.0f;
        }
    }
}

void scratch(std::vector<float>& s, double rate) {
    std::uint64_t z = 0x2545F4914F6CDD1DULL;
    double low = 0.0;
    double band = 0.0;
    double psi = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double g = std::fmod(t, 0.16) / 0.16;
        const auto stroke = static_cast<std::uint64_t>(std::floor(t / 0.16));
        const double h = stroke % 2 == 0 ? g : 1.0 - g;
        const double f = 3200.0 * h * h + 350.0;
        const double c = std::min(std::sin(kPi * f / rate), 0.9);
        z = z * 6364136223846793005ULL + 1442695040888963407ULL;
        const double x = static_cast<double>(z >> 33) / 2147483648.0 * 2.0 - 1.0;
        low = low + 2.0 * c * band;
        band = band + 2.0 * c * (x - low - 0.18 * band);
        psi += f / rate;
        const double whistle = std::sin(2.0 * kPi * psi);
        s[i] = static_cast<float>((0.25 * whistle * std::min(std::abs(band), 1.0) + 0.9 * band) *
                                  std::exp(-t / 0.9) * std::pow(std::sin(g * kPi), 0.6));
    }
}

}  // namespace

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

std::vector<float> render_bleep(BleepSound sound, std::uint32_t rate, double length) {
    if (rate == 0 || !(length > 0.0)) return {};
    const double r = rate;
    const std::size_t n = static_cast<std::size_t>(audio::round_to_count(length * r));
    std::vector<float> s(n, 0.0f);
    if (n == 0) return s;
    switch (sound) {
        case BleepSound::Silence:
            return s;
        case BleepSound::Boing:
            boing(s, r);
            break;
        case BleepSound::Quack:
            quack(s, r);
            break;
        case BleepSound::Scratch:
            scratch(s, r);
            break;
        case BleepSound::Tone:
        default:
            tone(s, r);
            break;
    }
    float peak = 0.0f;
    for (float v : s) {
        if (!std::isnan(v)) peak = std::max(peak, std::abs(v));
    }
    if (peak > 1e-6f) {
        const float scale = 0.2512f / peak;
        for (float& v : s) v *= scale;
    }
    std::size_t k = static_cast<std::size_t>(std::floor(r * 0.006));
    k = std::max<std::size_t>(std::min(k, n / 2), 1);
    for (std::size_t m = 0; m < k; ++m) {
        const float w = static_cast<float>(
            0.5 - 0.5 * std::cos(kPi * static_cast<double>(m) / static_cast<double>(k)));
        s[m] *= w;
        s[n - 1 - m] *= w;
    }
    for (float& v : s) {
        if (!std::isfinite(v)) v = 0.0f;
    }
    return s;
}

}  // namespace tavelin::media
