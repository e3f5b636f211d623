/*
 * Reads, evaluates and edits the keyframes stored in a clip. Reading goes from keyframes_of, which
 * returns a sorted copy, through keyframes_for_eval, which applies the between mode to transform
 * properties, to value_at, which falls back to the clip's fixed value when there are no points.
 * Edits work on the optional map directly, and removal or replacement resets it once it is empty.
 * Times closer than keyframe_same_place count as the same keyframe when testing for one or
 * stepping between them.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "tavelin/core/edit/edit_types.h"
#include "tavelin/core/edit/marker_helpers.h"
#include "tavelin/core/motion/keyframe_curve.h"
#include "tavelin/core/project/clip.h"

namespace tavelin::core {

namespace {

constexpr std::array<std::string_view, 5> transform_names{"x", "y", "scale", "rotation", "opacity"};
// The hold mode steps to the next value over this long before it.
constexpr double hold_step = 1e-4;

bool is_transform_name(std::string_view name) {
    return std::find(transform_names.begin(), transform_names.end(), name) != transform_names.end();
}

template <class ClipT>
auto transform_of(ClipT& c) {
    using Ptr = std::conditional_t<std::is_const_v<ClipT>, const Transform*, Transform*>;
    // Chosen at compile time by whether the clip type has a transform member. Types without one
    // give null, which callers must check.
    if constexpr (requires { c.transform; })
        return Ptr(&c.transform);
    else
        return Ptr(nullptr);
}

// The fixed value a name falls back to, or null for names without one.
double* fixed_slot(Clip::Variant& value, std::string_view name) {
    // Volume has a slot in media clips only; the other names live in the transform.
    if (name == "volume") {
        auto* media = std::get_if<MediaClip>(&value);
        return media ? &media->volume : nullptr;
    }
    Transform* tr = std::visit([](auto& c) { return transform_of(c); }, value);
    if (tr == nullptr) return nullptr;
    if (name == "x") return &tr->x;
    if (name == "y") return &tr->y;
    if (name == "scale") return &tr->scale;
    if (name == "rotation") return &tr->rotation;
    if (name == "opacity") return &tr->opacity;
    return nullptr;
}

bool near_place(double a, double b) {
    return std::abs(a - b) < keyframe_same_place;
}

void sort_by_time(KeyframeList& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const Keyframe& a, const Keyframe& b) { return total_less(a.t, b.t); });
}

void drop_empty_map(std::optional<KeyframeMap>& map) {
    if (map && map->empty()) map.reset();
}

json::OpenKeys* open_keys_of(Clip::Variant& value) {
    return std::visit([](auto& c) { return &c.extra; }, value);
}

}  // namespace

std::vector<KeyPoint> Clip::keyframes_of(std::string_view property) const {
    std::vector<KeyPoint> points;
    const auto& map = base().keyframes;
    if (!map) return points;
    auto it = map->find(std::string(property));
    if (it == map->end()) return points;
    points.reserve(it->second.size());
    for (const auto& k : it->second) points.push_back({k.t, k.v, k.is_linear()});
    // Sorts the copy, so the stored order is left alone and callers can rely on time order.
    std::stable_sort(points.begin(), points.end(), [](const KeyPoint& a, const KeyPoint& b) {
        return total_less(a.time, b.time);
    });
    return points;
}

BetweenMode Clip::between_mode() const {
    const auto& keys = extra();
    // "hold" and "steady" decide at once. Another text or a value that is not a string falls
    // through to the motionSteady flag, and without that the mode is Smooth.
    if (const Json* between = keys.find("motionBetween"); between && between->is_string()) {
        const auto& text = between->get_ref<const std::string&>();
        if (text == "hold") return BetweenMode::Hold;
        if (text == "steady") return BetweenMode::Steady;
    }
    if (const Json* steady = keys.find("motionSteady");
        steady && steady->is_boolean() && steady->get<bool>())
        return BetweenMode::Steady;
    return BetweenMode::Smooth;
}

std::vector<KeyPoint> Clip::keyframes_for_eval(std::string_view property) const {
    // The between mode applies to the five transform names only; volume keeps its own curve shape.
    if (!is_transform_name(property)) return keyframes_of(property);
    const BetweenMode mode = between_mode();
    std::vector<KeyPoint> list = keyframes_of(property);
    if (mode == BetweenMode::Smooth) return list;
    if (mode == BetweenMode::Steady) {
        for (auto& k : list) k.linear = true;
        return list;
    }
    // Hold is built from linear segments: each value is repeated just before the next point.
    // Points (1, 10) and (2, 20) become (1, 10), (1.9999, 10) and (2, 20), so t = 1.5 gives 10.
    // For points closer together than hold_step, the repeat stays at its own point's time, so time
    // does not run backwards.
    std::vector<KeyPoint> held;
    held.reserve(list.size() * 2);
    for (std::size_t i = 0; i < list.size(); ++i) {
        held.push_back({list[i].time, list[i].value, true});
        if (i + 1 < list.size()) {
            // fmax ignores a NaN operand.
            const double until = std::fmax(list[i + 1].time - hold_step, list[i].time);
            held.push_back({until, list[i].value, true});
        }
    }
    return held;
}

double Clip::value_at(std::string_view property, double t) const {
    if (property == "volume") return volume_at(t);
    const auto list = keyframes_for_eval(property);
    if (auto v = keyframe_value_at(list, t)) return *v;
    // The const_cast only lets fixed_slot be shared with the editing methods; the slot is read
    // here, not written.
    double* slot = fixed_slot(const_cast<Variant&>(value), property);
    return slot ? *slot : 0.0;
}

double Clip::volume_at(double t) const {
    const auto points = keyframes_of("volume");
    if (auto v = keyframe_value_at(points, t)) return *v;
    if (const auto* media = as<MediaClip>()) return media->volume;
    // Clips that are not media and have no volume points play at 1.0, unlike the 0.0 that value_at
    // gives for other names without a slot.
    return 1.0;
}

std::optional<Transform> Clip::transform_at(double t) const {
    const Transform* fixed =
        std::visit([](const auto& c) -> const Transform* { return transform_of(c); }, value);
    // A clip without a transform gives no result, even if its map holds points under transform
    // names.
    if (fixed == nullptr) return std::nullopt;
    return Transform{value_at("x", t), value_at("y", t), value_at("scale", t),
                     value_at("rotation", t), value_at("opacity", t)};
}

bool Clip::has_keyframes(std::string_view property) const {
    const auto& map = base().keyframes;
    if (!map) return false;
    auto it = map->find(std::string(property));
    // A list that exists but is empty counts as having no keyframes.
    return it != map->end() && !it->second.empty();
}

bool Clip::has_transform_keyframes() const {
    return std::any_of(transform_names.begin(), transform_names.end(),
                       [&](std::string_view n) { return has_keyframes(n); });
}

bool Clip::has_keyframe_at(std::string_view property, double t) const {
    const auto& map = base().keyframes;
    if (!map) return false;
    auto it = map->find(std::string(property));
    if (it == map->end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](const Keyframe& k) { return near_place(k.t, t); });
}

std::vector<double> Clip::keyframe_times_of(std::string_view property) const {
    std::vector<double> times;
    for (const auto& k : keyframes_of(property)) times.push_back(k.time);
    return times;
}

std::optional<double> Clip::adjacent_keyframe_time(std::string_view property, bool forward,
                                                   double t) const {
    const auto times = keyframe_times_of(property);
    if (forward) {
        for (double k : times)
            if (k > t + keyframe_same_place) return k;
    } else {
        for (auto it = times.rbegin(); it != times.rend(); ++it)
            if (*it < t - keyframe_same_place) return *it;
    }
    return std::nullopt;
}

void Clip::set_keyframe(std::string_view property, double t, double v) {
    auto& map = base().keyframes;
    if (!map) map.emplace();
    auto& list = (*map)[std::string(property)];
    // Points near t go first, so setting a value at an existing keyframe replaces it instead of
    // adding a second one.
    remove_keyframes_near(list, t);
    Keyframe k;
    // A negative time, or one that is not a number, is stored as 0.
    k.t = t > 0 ? t : 0.0;
    k.v = v;
    list.push_back(std::move(k));
    sort_by_time(list);
}

void Clip::remove_keyframe_at(std::string_view property, double t) {
    // Must be read before the point is removed. If that was the last point, this value becomes the
    // fixed one and the clip keeps the look it had at t.
    const double v = value_at(property, t);
    auto& map = base().keyframes;
    if (!map) return;
    if (auto it = map->find(std::string(property)); it != map->end()) {
        remove_keyframes_near(it->second, t);
        if (it->second.empty()) {
            map->erase(it);
            if (double* slot = fixed_slot(value, property)) *slot = v;
        }
    }
    drop_empty_map(map);
}

// A new point takes the value the curve already has at t, so adding it does not change the value
// there. Volume leaves the motion presets alone.
void Clip::toggle_keyframe(std::string_view property, double t) {
    if (property != "volume") clear_motion_presets();
    if (has_keyframe_at(property, t))
        remove_keyframe_at(property, t);
    else
        set_keyframe(property, t, value_at(property, t));
}

void Clip::toggle_transform_keyframe(double t) {
    clear_motion_presets();
    // Decided once before the loop, because the loop changes the answer. One keyframe at t among
    // the five names is enough to remove them all there; otherwise all five get one.
    const bool any = std::any_of(transform_names.begin(), transform_names.end(),
                                 [&](std::string_view n) { return has_keyframe_at(n, t); });
    for (auto name : transform_names) {
        if (any)
            remove_keyframe_at(name, t);
        else
            set_keyframe(name, t, value_at(name, t));
    }
}

void Clip::toggle_volume_keyframe(double t) {
    if (has_keyframe_at("volume", t))
        remove_keyframe_at("volume", t);
    else
        set_keyframe("volume", t, volume_at(t));
}

// A property with keyframes gets a point at t and loses the motion presets. Without keyframes, the
// fixed value changes for the whole clip, t is ignored and the presets stay. A name without a slot
// is ignored.
void Clip::set_keyframed_value(std::string_view property, double t, double v) {
    if (has_keyframes(property)) {
        clear_motion_presets();
        set_keyframe(property, t, v);
    } else if (double* slot = fixed_slot(value, property)) {
        *slot = v;
    }
}

void Clip::set_volume_at(double t, double v) {
    if (has_keyframes("volume"))
        set_keyframe("volume", t, v);
    else if (double* slot = fixed_slot(value, "volume"))
        *slot = v;
}

// The points replace the whole list and are stored in the order given, without merging close ones.
// An empty list removes the property.
void Clip::replace_keyframes(const std::string& property, const std::vector<KeyPoint>& points) {
    auto& map = base().keyframes;
    if (!map) map.emplace();
    if (points.empty()) {
        map->erase(property);
    } else {
        KeyframeList list;
        list.reserve(points.size());
        for (const auto& p : points) {
            Keyframe k;
            k.t = p.time;
            k.v = p.value;
            // Only linear points carry the entry; its absence stands for a smooth one.
            if (p.linear) k.extra.put("linear", Json(true));
            list.push_back(std::move(k));
        }
        (*map)[property] = std::move(list);
    }
    drop_empty_map(map);
    clear_motion_presets();
}

// Leaves motionBetween and motionSteady in place, so the between mode survives.
void Clip::clear_motion_presets() {
    json::OpenKeys* keys = open_keys_of(value);
    for (auto key : {"motionPreset", "motionOutPreset", "motionRest", "motionFollow", "motionZoom"})
        keys->erase(key);
}

void Clip::set_motion_between(BetweenMode mode) {
    json::OpenKeys* keys = open_keys_of(value);
    // The flag has to go in every mode. between_mode reads it when motionBetween is missing, so
    // with the flag left set, choosing Smooth would still read as Steady.
    keys->erase("motionSteady");
    if (mode == BetweenMode::Steady)
        keys->put("motionBetween", Json("steady"));
    else if (mode == BetweenMode::Hold)
        keys->put("motionBetween", Json("hold"));
    else
        keys->erase("motionBetween");
}

}  // namespace tavelin::core
