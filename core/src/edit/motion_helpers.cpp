/*
 * Works out which properties a motion preset drives and which stored x and y keyframes are handed
 * on beside it, and reshapes timed samples by smoothing, mapping and clamping them. Preset names
 * are looked up in two constant tables, one for the way in and one for the way out. Nothing here
 * changes a clip.
 */
#include "tavelin/core/edit/motion_helpers.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tavelin/core/motion/media_motion.h"

namespace tavelin::core {

namespace {

using Names = std::span<const std::string_view>;

struct PresetRow {
    std::string_view preset;
    Names properties;
};

constexpr std::array<std::string_view, 1> scale{"scale"};
constexpr std::array<std::string_view, 1> x{"x"};
constexpr std::array<std::string_view, 1> y{"y"};
constexpr std::array<std::string_view, 1> rotation{"rotation"};
constexpr std::array<std::string_view, 1> opacity{"opacity"};
constexpr std::array<std::string_view, 2> scale_opacity{"scale", "opacity"};
constexpr std::array<std::string_view, 3> spin{"rotation", "scale", "opacity"};

constexpr std::array<PresetRow, 17> in_rows{{
    {"none", {}},
    {"zoom-in", scale},
    {"zoom-out", scale},
    {"pan-left", x},
    {"pan-right", x},
    {"pop-in", scale_opacity},
    {"slide-in-left", x},
    {"slide-in-right", x},
    {"slide-in-up", y},
    {"drop-in", y},
    {"spin-in", spin},
    {"punch-in", scale},
    {"bounce", y},
    {"pulse", scale},
    {"spin", rotation},
    {"wiggle", rotation},
    {"float", y},
}};

// The name zoom-out stands in both tables with different properties, scale alone on the way in and
// scale with opacity on the way out, so the two cannot be merged by name.
constexpr std::array<PresetRow, 11> out_rows{{
    {"none", {}},
    {"fade-out", opacity},
    {"zoom-out", scale_opacity},
    {"slide-out-left", x},
    {"slide-out-right", x},
    {"slide-out-up", y},
    {"slide-out-down", y},
    {"pop-out", scale_opacity},
    {"spin-out", spin},
    {"drop-out", y},
    {"grow-out", scale_opacity},
}};

template <std::size_t N>
Names look_up(const std::array<PresetRow, N>& rows, std::string_view preset) {
    for (const auto& row : rows)
        if (row.preset == preset) return row.properties;
    // An unknown preset gives the same empty result as "none". The spans returned above view
    // constant arrays, so they stay valid for the whole run.
    return {};
}

bool holds(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

Names in_preset_properties(std::string_view preset) {
    return look_up(in_rows, preset);
}

Names out_preset_properties(std::string_view preset) {
    return look_up(out_rows, preset);
}

std::vector<std::string> preset_property_names(std::optional<std::string_view> in_preset,
                                               std::optional<std::string_view> out_preset) {
    // Names are not made unique: pop-in with pop-out gives scale, opacity, scale, opacity.
    std::vector<std::string> out;
    if (in_preset)
        for (auto n : in_preset_properties(*in_preset)) out.emplace_back(n);
    if (out_preset)
        for (auto n : out_preset_properties(*out_preset)) out.emplace_back(n);
    return out;
}

std::vector<std::pair<std::string, std::vector<KeyPoint>>> preset_keyframe_lists(
    const Clip& clip, const std::vector<std::string>& preset_names,
    const std::vector<std::string>& kept, const std::vector<std::string>& carried) {
    std::vector<std::pair<std::string, std::vector<KeyPoint>>> out;
    for (std::string_view name : {std::string_view("x"), std::string_view("y")}) {
        // A property the presets drive is passed over unless kept names it, and even then carried
        // must name it too.
        if (holds(preset_names, name) && !holds(kept, name)) continue;
        if (!holds(carried, name)) continue;
        auto points = clip.keyframes_of(name);
        if (!points.empty()) out.emplace_back(std::string(name), std::move(points));
    }
    return out;
}

std::vector<double> collect_keyframe_times(const Clip& clip, const std::vector<std::string>& names,
                                           std::optional<std::string_view> one_more) {
    // Neither sorted nor made unique, so a time shared by two properties appears twice.
    std::vector<double> out;
    auto add = [&](std::string_view name) {
        for (const auto& p : clip.keyframes_of(name)) out.push_back(p.time);
    };
    for (const auto& n : names) add(n);
    if (one_more) add(*one_more);
    return out;
}

std::vector<CursorSample> collect_cursor_samples(const std::vector<CursorSample>& samples,
                                                 double sigma, double w) {
    std::vector<CursorSample> out;
    out.reserve(samples.size());
    // Start of the window. It only moves forward, so the samples must come in ascending time
    // order.
    std::size_t k = 0;
    for (const auto& s : samples) {
        while (k < samples.size() && samples[k].time < s.time - w) ++k;
        double sx = 0.0, sy = 0.0, total = 0.0;
        for (std::size_t j = k; j < samples.size() && samples[j].time <= s.time + w; ++j) {
            const double d = (samples[j].time - s.time) / sigma;
            // Gaussian weight, 1 at the sample itself. With sigma 0.1 and w 0.2, samples at times
            // 0 and 0.1 with x 0 and 1 give the first one 0.607 / 1.607, about 0.38.
            const double weight = std::exp(-0.5 * d * d);
            sx += weight * samples[j].x;
            sy += weight * samples[j].y;
            total += weight;
        }
        // With a non-negative w and a non-zero sigma the sample lies in its own window, so total
        // is at least 1.
        out.push_back({s.time, sx / total, sy / total});
    }
    return out;
}

std::vector<CursorSample> cursor_samples_in_clip(const std::vector<CursorSample>& samples,
                                                 const MediaClip& clip, double a, double b) {
    std::vector<CursorSample> out;
    for (const auto& s : samples) {
        const auto c = clip_time_at_source(clip, s.time);
        // Samples with no time in the clip are dropped, while those up to 0.3 outside a to b are
        // still let in.
        if (!c || !(a - 0.3 <= *c && *c <= b + 0.3)) continue;
        out.push_back({*c, std::min(1.0, std::max(0.0, s.x)), std::min(1.0, std::max(0.0, s.y))});
    }
    return out;
}

std::vector<TrackPoint> steady_centres(const std::vector<TrackPoint>& points, double z, double lo,
                                       double hi) {
    std::vector<TrackPoint> out;
    out.reserve(points.size());
    // The centre moves against the tracked point, scaled by z: a value of 0.6 with z = 2 gives
    // 0.3, which lo = 0.4 would raise to 0.4. Should lo exceed hi, hi wins.
    for (const auto& p : points)
        out.push_back({p.time, std::min(hi, std::max(lo, 0.5 - (p.value - 0.5) * z))});
    return out;
}

}  // namespace tavelin::core
