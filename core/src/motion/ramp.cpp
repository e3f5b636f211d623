/*
 * Converts between time on a clip's timeline and distance into its source when the playback speed
 * varies along a list of speed points. Both directions use a running sum of 1 / speed over
 * ramp_steps equal slices of the source span, rescaled so that the whole span fills the clip's
 * duration. The MediaClip methods pass duration * speed as that span. The sum is rebuilt on every
 * conversion, and the presets supply five-point lists for it.
 */
#include "tavelin/core/motion/ramp.h"

#include <algorithm>
#include <cmath>

#include "tavelin/core/project/clip.h"

namespace tavelin::core {

// If the bounds cross, lo wins, where std::clamp would be undefined: hold_within(5, 0, -1) makes
// upper -1 and returns 0.
double hold_within(double value, double lo, double hi) {
    const double upper = hi < value ? hi : value;  // NaN stays NaN here...
    return lo < upper ? upper : lo;                // ...and becomes lo here
}

namespace {

// floor(x) as an index, a value that is not a number counting as 0.
long floor_index(double x) {
    if (std::isnan(x)) return 0;
    return static_cast<long>(std::floor(x));
}

// The speed at position u (0 .. n-1) of two or more points, held within 0.2 .. 5.
double interpolated_speed(const std::vector<double>& p, double u) {
    // Stopping at the second-last point keeps p[k + 1] in range. For {1, 3} and u = 1, k is 0, u -
    // k is 1 and the result is the last point, 3.
    const long k =
        std::min<long>(std::max<long>(floor_index(u), 0), static_cast<long>(p.size()) - 2);
    return hold_within(p[k] + (p[k + 1] - p[k]) * (u - k), 0.2, 5.0);
}

}  // namespace

double ramp_speed_at_fraction(const std::vector<double>& p, double fraction) {
    if (p.empty()) return 1.0;
    if (p.size() == 1) return p[0];
    return interpolated_speed(p, hold_within(fraction, 0.0, 1.0) * (p.size() - 1));
}

RampTable ramp_time_table(const std::vector<double>& p, double span) {
    RampTable table{};
    const double step = span / ramp_steps;
    const std::size_t n = p.size();
    for (int i = 1; i <= ramp_steps; ++i) {
        double s = 1.0;
        if (n >= 2) {
            // Takes the speed at the middle of the slice to stand for all of it.
            s = interpolated_speed(p, hold_within((i - 0.5) / ramp_steps, 0.0, 1.0) * (n - 1));
        } else if (n == 1) {
            s = p[0];
        }
        // A slice of source lasting step takes step / s on the timeline. With two or more points s
        // is at least 0.2, so the quotient stays bounded.
        table[i] = table[i - 1] + step / s;
    }
    return table;
}

double ramp_timeline_time(const std::vector<double>& speeds, double span, double duration,
                          double s) {
    const RampTable t = ramp_time_table(speeds, span);
    const double j = hold_within(s / std::max(span, 1e-9), 0.0, 1.0) * ramp_steps;
    // At the end of the span j equals ramp_steps; l stops one short so that t[l + 1] exists, and j
    // - l is then 1.
    const long l = std::min<long>(floor_index(j), ramp_steps - 1);
    return duration * (t[l] + (t[l + 1] - t[l]) * (j - l)) / std::max(t[ramp_steps], 1e-12);
}

double ramp_source_time(const std::vector<double>& speeds, double span, double duration,
                        double time) {
    const RampTable t = ramp_time_table(speeds, span);
    const double target =
        hold_within(time, 0.0, duration) / std::max(duration, 1e-9) * t[ramp_steps];
    // Finds the first entry above target. At the full duration target equals the last entry and
    // the search returns end(), one past the table, so the clamp below brings k back to the last
    // slice.
    long k = std::upper_bound(t.begin(), t.end(), target) - t.begin();
    k = std::clamp<long>(k, 1, ramp_steps);
    const double f = hold_within((target - t[k - 1]) / std::max(t[k] - t[k - 1], 1e-12), 0.0, 1.0);
    return span * (k - 1 + f) / ramp_steps;
}

double MediaClip::offset_at_source_time(double source_time) const {
    if (auto ramp = speed_ramp_points())
        return ramp_timeline_time(*ramp, duration * speed, duration, source_time - source_in);
    return (source_time - source_in) / speed;
}

double MediaClip::speed_at(double offset) const {
    auto ramp = speed_ramp_points();
    if (!ramp) return speed;
    const double span = duration * speed;
    const double s = ramp_source_time(*ramp, span, duration, offset);
    // The speed points are spread evenly over the source, not the timeline, so the offset is first
    // turned into a source position.
    const double fraction = hold_within(s / std::max(span, 1e-9), 0.0, 1.0);
    return interpolated_speed(*ramp, fraction * (ramp->size() - 1));
}

const std::array<SpeedRampPreset, 7>& speed_ramp_presets() {
    static const std::array<SpeedRampPreset, 7> table{{
        {"hero",
         "Hero moment",
         "Normal, a slow-motion moment in the middle, normal again",
         {1, 1, 0.25, 1, 1}},
        {"slow-fast", "Slow → fast", "Starts in slow motion and speeds away", {0.4, 0.5, 1, 2, 3}},
        {"fast-slow", "Fast → slow", "Rushes in and settles into slow motion", {3, 2, 1, 0.5, 0.4}},
        {"bullet",
         "Bullet time",
         "Fast in, a long slow-motion stretch, fast out",
         {1.6, 0.3, 0.3, 0.3, 1.6}},
        {"montage", "Montage", "Fast, slower in the middle, fast", {2.5, 2.5, 0.6, 2.5, 2.5}},
        {"flash-in", "Flash in", "Speeds in, then normal", {3, 2, 1, 1, 1}},
        {"flash-out", "Flash out", "Normal, then speeds away", {1, 1, 1, 2, 3}},
    }};
    return table;
}

std::optional<std::string_view> speed_ramp_preset_of(const MediaClip& clip) {
    if (!clip.speed_ramp || clip.speed_ramp->size() != 5) return std::nullopt;
    const auto& speeds = *clip.speed_ramp;
    for (const auto& preset : speed_ramp_presets()) {
        bool same = true;
        for (std::size_t i = 0; i < 5; ++i)
            if (!(std::abs(speeds[i] - preset.speeds[i]) < 1e-6)) same = false;
        if (same) return preset.key;
    }
    return std::nullopt;
}

}  // namespace tavelin::core
