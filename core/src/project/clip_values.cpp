#include <cmath>

#include "tavelin/core/motion/keyframe_curve.h"
#include "tavelin/core/motion/ramp.h"
#include "tavelin/core/project/clip.h"

namespace tavelin::core {

std::vector<KeyPoint> Clip::keyframes_of(std::string_view property) const {
    std::vector<KeyPoint> points;
    const auto& map = base().keyframes;
    if (!map) return points;
    auto it = map->find(std::string(property));
    if (it == map->end()) return points;
    points.reserve(it->second.size());
    for (const auto& k : it->second) points.push_back({k.t, k.v, k.is_linear()});
    return points;
}

void Clip::replace_keyframes(const std::string& property, const std::vector<KeyPoint>& points) {
    auto& map = base().keyframes;
    if (!map) map.emplace();
    KeyframeList list;
    list.reserve(points.size());
    for (const auto& p : points) {
        Keyframe k;
        k.t = p.time;
        k.v = p.value;
        if (p.linear) k.extra.put("linear", Json(true));
        list.push_back(std::move(k));
    }
    (*map)[property] = std::move(list);
}

double Clip::volume_at(double t) const {
    const auto points = keyframes_of("volume");
    if (!points.empty()) return evaluate_curve(points, t);
    if (const auto* media = as<MediaClip>()) return media->volume;
    return 1.0;
}

std::optional<Transform> Clip::transform_at(double t) const {
    const Transform* fixed = std::visit(
        [](const auto& c) -> const Transform* {
            if constexpr (requires { c.transform; })
                return &c.transform;
            else
                return nullptr;
        },
        value);
    if (fixed == nullptr) return std::nullopt;
    Transform out = *fixed;
    auto animate = [&](const char* name, double& field) {
        const auto points = keyframes_of(name);
        if (!points.empty()) field = evaluate_curve(points, t);
    };
    animate("x", out.x);
    animate("y", out.y);
    animate("scale", out.scale);
    animate("rotation", out.rotation);
    animate("opacity", out.opacity);
    return out;
}

std::optional<std::vector<double>> MediaClip::speed_ramp_points() const {
    if (speed_ramp && speed_ramp->size() >= 2) return speed_ramp;
    return std::nullopt;
}

double MediaClip::source_time_at(double t) const {
    double offset = hold_within(t - start, 0.0, duration);
    if (reversed.value_or(false)) offset = duration - offset;
    if (auto ramp = speed_ramp_points())
        return source_in + ramp_source_time(*ramp, duration * speed, duration, offset);
    return source_in + offset * speed;
}

void MediaClip::retime_focus_zooms(const MediaClip& before) {
    if (!focus_zooms || focus_zooms->empty()) return;
    const auto old_ramp = before.speed_ramp_points();
    const auto new_ramp = speed_ramp_points();
    auto to_source = [&](double t) {
        if (old_ramp)
            return ramp_source_time(*old_ramp, before.duration * before.speed, before.duration, t);
        return t * before.speed;
    };
    auto to_clip = [&](double s) {
        if (new_ramp) return ramp_timeline_time(*new_ramp, duration * speed, duration, s);
        const double divisor = (speed > 1e-9) ? speed : 1e-9;  // NaN takes 1e-9 too
        return s / divisor;
    };
    // A negative or NaN new duration gives crossing bounds: the lower bound 0 wins.
    for (auto& zoom : *focus_zooms) {
        const double new_start = hold_within(to_clip(to_source(zoom.start)), 0.0, duration);
        const double new_end = hold_within(to_clip(to_source(zoom.end)), new_start, duration);
        zoom.start = new_start;
        zoom.end = new_end;
        for (auto& point : zoom.path) point[0] = to_clip(to_source(point[0]));
    }
}

}  // namespace tavelin::core
