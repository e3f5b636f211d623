/*
 * Finds the loud stretches of a recording and cuts them into parts of limited length, preferring
 * quiet places for the cuts. The sound is first marked loud or quiet window by window, then nearby
 * loud windows are joined into runs, and each run is widened by a margin and cut. Positions are
 * sample indexes throughout.
 */
#include "tavelin/captions/sound_parts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavelin::captions {

namespace {

constexpr std::uint64_t kWindow = 1600;
constexpr std::uint64_t kMargin = 4800;
constexpr std::uint64_t kLongestGap = 30;  // windows of quiet bridged inside one run
constexpr float kLoud = 0.004f;

float rms(std::span<const float> samples) {
    if (samples.empty()) return 0.0f;
    float sum = 0.0f;
    for (float s : samples) sum += s * s;
    return std::sqrt(sum / static_cast<float>(samples.size()));
}

std::uint64_t whole_samples(double seconds) {
    // The product is cut down to whole samples, not rounded.
    double v = seconds * kSampleRate;
    if (!(v > 0.0)) return 0;  // negative and NaN both give 0
    // Casting a value past the type's range is undefined; such a length is unbounded.
    if (v >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(v);
}

}  // namespace

std::vector<bool> voice_window_flags(std::span<const float> sound) {
    std::vector<bool> flags;
    flags.reserve(sound.size() / kWindow + 1);
    for (std::uint64_t at = 0; at < sound.size(); at += kWindow) {
        // The last window may be shorter, and its loudness is averaged over its own length.
        auto len = std::min<std::uint64_t>(kWindow, sound.size() - at);
        flags.push_back(rms(sound.subspan(at, len)) >= kLoud);
    }
    return flags;
}

std::vector<SpeechPart> split_into_parts(std::span<const float> sound, double part_seconds) {
    const std::uint64_t length = sound.size();
    const std::uint64_t part_len = whole_samples(part_seconds);
    // A cut is sought in the last 40 percent of a part, at most 8 s: a 10 s part searches 4 s, a
    // 30 s part 8 s.
    const std::uint64_t search_len = whole_samples(std::min(0.4 * part_seconds, 8.0));
    // A part that holds no sample can't carry the cursor forward.
    if (part_len == 0) return {};

    const auto flags = voice_window_flags(sound);
    struct Run {
        // Window numbers, with e one past the last loud window.
        std::uint64_t s, e;
    };
    std::vector<Run> runs;
    for (std::uint64_t w = 0; w < flags.size(); ++w) {
        if (!flags[w]) continue;
        // With e = 10, a loud window 40 leaves 30 quiet ones between and joins the run; window 41
        // starts a new one.
        if (!runs.empty() && w - runs.back().e < kLongestGap + 1)
            runs.back().e = w + 1;
        else
            runs.push_back({w, w + 1});
    }

    std::vector<SpeechPart> parts;
    for (const auto& run : runs) {
        // Tested before subtracting, because the unsigned result would wrap near the start of the
        // sound.
        const std::uint64_t begin = run.s * kWindow > kMargin ? run.s * kWindow - kMargin : 0;
        const std::uint64_t end = std::min(length, run.e * kWindow + kMargin);
        std::uint64_t f = begin;
        while (f < end) {
            // Written as a subtraction because f + part_len could overflow when the part length is
            // unbounded.
            if (part_len >= end - f) {
                parts.push_back({f, end, false});
                break;
            }
            const std::uint64_t c = f + part_len;
            // Without any candidate window the cut stays at the nominal place.
            std::uint64_t cut = c;
            // Keeps c - search_len from going below zero.
            if (c >= search_len + kWindow) {
                float best = 0.0f;
                bool have = false;
                for (std::uint64_t start = c - search_len; start < c - kWindow;
                     start += kWindow / 2) {
                    float v = rms(sound.subspan(start, kWindow));
                    // Windows overlap by half. The strict comparison keeps the earliest of equally
                    // quiet ones, and the cut falls in its middle.
                    if (!have || v < best) {
                        best = v;
                        cut = start + kWindow / 2;
                        have = true;
                    }
                }
            }
            if (cut <= f) cut = c;  // a cut must move forward
            parts.push_back({f, cut, false});
            // The next part starts exactly at the cut, so no sample within a run is lost or
            // repeated.
            f = cut;
        }
    }
    return parts;
}

}  // namespace tavelin::captions
