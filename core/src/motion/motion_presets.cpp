/*
 * Turns the preset names stored in a clip's open keys into keyframes, and takes them out again
 * when the preset changes. The setters read the old presets, change the keys and then call the
 * bake, which restores the user's own curves, resets the transform to its rest pose, clears what
 * the old presets wrote and writes the new ones. The entrance is written before the exit, because
 * the exit starts from the value the curve has reached. The bake keeps its state in motionRest,
 * the pose without presets, and motionFollow, the user's curves from before the merge, so repeated
 * bakes do not pile up.
 */
#include "tavelin/core/motion/motion_presets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tavelin/core/edit/marker_helpers.h"
#include "tavelin/core/edit/motion_helpers.h"
#include "tavelin/core/motion/keyframe_curve.h"
#include "tavelin/core/project/model_helpers.h"

namespace tavelin::core {

namespace {

// The index of a text is the numeric value of its enumerator, since parsing and printing cast
// between the two. Reordering one without the other would give stored clips a different preset.
constexpr std::array<std::string_view, 17> in_texts{
    "none",          "zoom-in",        "zoom-out",    "pan-left", "pan-right", "pop-in",
    "slide-in-left", "slide-in-right", "slide-in-up", "drop-in",  "spin-in",   "punch-in",
    "bounce",        "pulse",          "spin",        "wiggle",   "float"};
constexpr std::array<std::string_view, 11> out_texts{
    "none",           "fade-out", "zoom-out", "slide-out-left", "slide-out-right", "slide-out-up",
    "slide-out-down", "pop-out",  "spin-out", "drop-out",       "grow-out"};

constexpr double default_zoom = 1.2;
// Oscillations stop swinging after this many periods; spins after this many half turns.
constexpr double max_swings = 400.0;
constexpr double same_merge_time = 1e-6;
constexpr double same_linear_time = 1e-9;

// A whole count from a double, held to lo..hi before the conversion: NaN or a huge value
// would make the conversion undefined.
std::size_t count_within(double x, double lo, double hi) {
    // Negated so that NaN lands here and gives lo; a plain x < lo would let it through to the
    // cast.
    if (!(x >= lo)) return static_cast<std::size_t>(lo);
    if (x > hi) return static_cast<std::size_t>(hi);
    return static_cast<std::size_t>(x);
}

const json::OpenKeys& keys_of(const Clip& clip) {
    return clip.extra();
}

json::OpenKeys& keys_of(Clip& clip) {
    // The visitor returns a pointer so that the alternatives share one result type; each of them
    // must have an extra member.
    return *std::visit([](auto& c) { return &c.extra; }, clip.value);
}

// Null for a clip kind without a transform member, which the bake takes as nothing to animate.
Transform* fixed_transform(Clip& clip) {
    return std::visit(
        [](auto& c) -> Transform* {
            if constexpr (requires { c.transform; })
                return &c.transform;
            else
                return nullptr;
        },
        clip.value);
}

// A missing, non-text or unknown value reads as None here, while in_preset_kind reports unknown
// text as Custom. The bake needs a preset it can write.
MotionPreset stored_in(const Clip& clip) {
    const Json* v = keys_of(clip).find("motionPreset");
    if (!v || !v->is_string()) return MotionPreset::None;
    return parse_in_preset(v->get_ref<const std::string&>()).value_or(MotionPreset::None);
}

MotionOutPreset stored_out(const Clip& clip) {
    const Json* v = keys_of(clip).find("motionOutPreset");
    if (!v || !v->is_string()) return MotionOutPreset::None;
    return parse_out_preset(v->get_ref<const std::string&>()).value_or(MotionOutPreset::None);
}

using Names = std::vector<std::string>;

bool holds(const Names& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A custom preset animates nothing of its own.
Names names_of(MotionPreset in, MotionOutPreset out) {
    std::optional<std::string_view> in_text, out_text;
    if (in != MotionPreset::Custom) in_text = preset_text(in);
    if (out != MotionOutPreset::Custom) out_text = preset_text(out);
    return preset_property_names(in_text, out_text);
}

// Any name other than the four tested falls through to opacity, so a new animated property needs
// its own line here.
double rest_value(const Transform& rest, std::string_view name) {
    if (name == "x") return rest.x;
    if (name == "y") return rest.y;
    if (name == "scale") return rest.scale;
    if (name == "rotation") return rest.rotation;
    return rest.opacity;
}

// The pointer goes straight into the clip's map and is good only until that list is erased or the
// map is reset.
KeyframeList* list_of(Clip& clip, std::string_view name) {
    auto& map = clip.base().keyframes;
    if (!map) return nullptr;
    auto it = map->find(std::string(name));
    return it == map->end() ? nullptr : &it->second;
}

// The keyframe just set at t (or the list's last one) becomes the start of a straight stretch.
void make_linear(Clip& clip, std::string_view name, std::optional<double> t) {
    KeyframeList* list = list_of(clip, name);
    if (list == nullptr || list->empty()) return;
    if (!t) {
        list->back().extra.put("linear", Json(true));
        return;
    }
    // A negative or NaN time is looked up at 0. If no keyframe lies within same_linear_time of it,
    // nothing is marked.
    const double at = *t > 0 ? *t : 0.0;
    for (auto& k : *list)
        if (std::abs(k.t - at) <= same_linear_time) {
            k.extra.put("linear", Json(true));
            return;
        }
}

void set_linear(Clip& clip, std::string_view name, double t, double v) {
    clip.set_keyframe(name, t, v);
    make_linear(clip, name, t);
}

// Swings between a (even) and b (odd) every period; the last swing is cut where the clip ends.
void oscillate(Clip& clip, std::string_view name, double d, double period, double a, double b) {
    // With d = 1, period = 0.4, a = 1 and b = 1.15, n is 3 and the keyframes fall at 0, 0.4, 0.8
    // and 1. The last swing has only half its period, so f is 0.5 and it ends at 1.075 instead of
    // 1.15. When the cap of 400 applies, f is held to 1 and no keyframes follow the last full
    // swing.
    const std::size_t n = count_within(std::ceil(d / period), 1.0, max_swings);
    for (std::size_t i = 0; i <= n; ++i) {
        const double t = std::min(d, static_cast<double>(i) * period);
        double value = i % 2 == 0 ? a : b;
        if (i == n) {
            const double f = std::min((d - static_cast<double>(n - 1) * period) / period, 1.0);
            const double other = i % 2 == 0 ? b : a;
            if (f < 1) value = other + (value - other) * f;
        }
        clip.set_keyframe(name, t, value);
    }
}

// Writes the in preset's keyframes; gives the entrance length.
double write_in(Clip& clip, MotionPreset in, const Transform& r, double d, double z) {
    const double x = r.x, y = r.y, s = r.scale, rot = r.rotation, o = r.opacity;
    switch (in) {
        case MotionPreset::ZoomIn:
            clip.set_keyframe("scale", 0, s);
            clip.set_keyframe("scale", d, z * s);
            return 0;
        case MotionPreset::ZoomOut:
            clip.set_keyframe("scale", 0, z * s);
            clip.set_keyframe("scale", d, s);
            return 0;
        case MotionPreset::PanLeft:
        case MotionPreset::PanRight: {
            // The enlargement goes into the fixed transform, not into a keyframe. At s = 1 a
            // centred picture that just fills the frame then overhangs by 0.15 on each side, more
            // than the 0.11 it moves. The bake resets the transform from the rest pose first, so
            // the factor 1.3 is not applied twice.
            fixed_transform(clip)->scale = 1.3 * s;
            const double side = in == MotionPreset::PanLeft ? 0.11 : -0.11;
            clip.set_keyframe("x", 0, x + side);
            clip.set_keyframe("x", d, x - side);
            return 0;
        }
        case MotionPreset::PopIn: {
            // Grows from half size to 8 percent too large at 0.7 e, then settles at s. Clips
            // shorter than 0.7 get a shorter entrance in the same proportions.
            const double e = std::min(d / 2, 0.35);
            clip.set_keyframe("scale", 0, 0.5 * s);
            clip.set_keyframe("scale", 0.7 * e, 1.08 * s);
            clip.set_keyframe("scale", e, s);
            clip.set_keyframe("opacity", 0, 0);
            clip.set_keyframe("opacity", 0.6 * e, o);
            return e;
        }
        case MotionPreset::SlideInLeft:
        case MotionPreset::SlideInRight:
        case MotionPreset::SlideInUp: {
            const double e = std::min(d / 2, 0.45);
            const bool up = in == MotionPreset::SlideInUp;
            const std::string_view name = up ? "y" : "x";
            const double base = up ? y : x;
            // The sign of from gives the side the clip comes from, and the overshoot takes the
            // opposite sign. Slide-in-left runs from x - 1 to x + 0.025 and back to x.
            const double from = in == MotionPreset::SlideInLeft ? -1.0 : 1.0;
            const double over = up ? 0.02 : 0.025;
            clip.set_keyframe(name, 0, base + from);
            clip.set_keyframe(name, 0.72 * e, base - from * over);
            clip.set_keyframe(name, e, base);
            return e;
        }
        case MotionPreset::DropIn: {
            // Three quadratic arcs, each sampled at seven points joined by straight lines: a fall
            // that speeds up, a rebound that slows down and a second fall. With e = 0.6 the clip
            // lands at 0.33, is 0.035 above its place at 0.45 and rests at 0.6. Neighbouring arcs
            // meet at the same time with the same value, so the shared point is written twice
            // without a jump.
            const double e = std::min(d / 2, 0.6);
            const double a = y - 1, b = y - 0.035;
            for (int j = 0; j <= 6; ++j) {
                const double u = j / 6.0;
                set_linear(clip, "y", 0.55 * e * u, a + u * u * (y - a));
            }
            for (int j = 0; j <= 6; ++j) {
                const double u = j / 6.0;
                set_linear(clip, "y", 0.55 * e + 0.2 * e * u,
                           y + (1 - (1 - u) * (1 - u)) * (b - y));
            }
            for (int j = 0; j <= 6; ++j) {
                const double u = j / 6.0;
                set_linear(clip, "y", 0.75 * e + 0.25 * e * u, b + u * u * (y - b));
            }
            return e;
        }
        case MotionPreset::SpinIn: {
            const double e = std::min(d / 2, 0.5);
            clip.set_keyframe("rotation", 0, rot - 180);
            clip.set_keyframe("rotation", e, rot);
            clip.set_keyframe("scale", 0, 0.2 * s);
            clip.set_keyframe("scale", 0.75 * e, 1.06 * s);
            clip.set_keyframe("scale", e, s);
            clip.set_keyframe("opacity", 0, 0);
            clip.set_keyframe("opacity", 0.4 * e, o);
            return e;
        }
        case MotionPreset::PunchIn: {
            const double e = std::min(d / 2, 0.25);
            clip.set_keyframe("scale", 0, s);
            clip.set_keyframe("scale", e, 1.25 * s);
            return e;
        }
        case MotionPreset::Bounce:
            oscillate(clip, "y", d, 0.3, y, y - 0.035);
            return 0;
        case MotionPreset::Pulse:
            oscillate(clip, "scale", d, 0.4, s, 1.15 * s);
            return 0;
        case MotionPreset::Spin: {
            // A steady 180 degrees per second with a keyframe every 2 seconds, the last one cut to
            // the clip's end. A clip of 5 gets keyframes at 0, 2, 4 and 5, with 0, 360, 720 and
            // 900 degrees added to rot.
            const std::size_t n = count_within(std::ceil(d / 2), 1.0, max_swings);
            for (std::size_t i = 0; i <= n; ++i) {
                const double t = std::min(d, 2.0 * static_cast<double>(i));
                clip.set_keyframe("rotation", t, rot + 180 * t);
                // Times ascend, so the keyframe just written is the last of the list and needs no
                // search by time.
                make_linear(clip, "rotation", std::nullopt);
            }
            return 0;
        }
        case MotionPreset::Wiggle:
            oscillate(clip, "rotation", d, 0.25, rot - 9, rot + 9);
            return 0;
        case MotionPreset::Float:
            oscillate(clip, "y", d, 1.1, y + 0.012, y - 0.012);
            return 0;
        default:
            return 0;
    }
}

// The exit takes the last 0.45 of the clip, or its second half when the clip is shorter than 0.9.
// e is the entrance length from write_in, and the exit does not start before it.
void write_out(Clip& clip, MotionOutPreset out, double d, double e) {
    const double start = std::max(d - std::min(d / 2, 0.45), e);
    for (auto p : motion_preset_properties(out)) {
        // The value is sampled before the later keyframes go, since cutting them would change the
        // curve. Setting it again at start pins the join, so the part before the exit keeps its
        // shape.
        const double v = clip.value_at(p, start);
        if (KeyframeList* list = list_of(clip, p)) keep_keyframes_before(*list, start);
        clip.set_keyframe(p, start, v);
    }
    const double xs = clip.value_at("x", start), ys = clip.value_at("y", start);
    const double ss = clip.value_at("scale", start), rs = clip.value_at("rotation", start);
    // c is the moment a slide has backed off slightly against its direction before it leaves. m is
    // half the clip's size plus a small gap, so a centre at -m or 1 + m lies just outside the
    // frame. At xs = 0.5 and ss = 1, slide-out-left ends at min(-0.5, -0.52) = -0.52; at ss = 2 it
    // has to go on to -1.02.
    const double l = d - start, c = start + 0.28 * l, m = 0.02 + 0.5 * ss;
    switch (out) {
        case MotionOutPreset::FadeOut:
            clip.set_keyframe("opacity", d, 0);
            break;
        case MotionOutPreset::ZoomOut:
            clip.set_keyframe("scale", d, 0.1 * ss);
            clip.set_keyframe("opacity", d, 0);
            break;
        case MotionOutPreset::SlideOutLeft:
            clip.set_keyframe("x", c, xs + 0.025);
            clip.set_keyframe("x", d, std::min(xs - 1, -m));
            break;
        case MotionOutPreset::SlideOutRight:
            clip.set_keyframe("x", c, xs - 0.025);
            clip.set_keyframe("x", d, std::max(xs + 1, 1 + m));
            break;
        case MotionOutPreset::SlideOutUp:
            clip.set_keyframe("y", c, ys + 0.025);
            clip.set_keyframe("y", d, std::min(ys - 1, -m));
            break;
        case MotionOutPreset::SlideOutDown:
            clip.set_keyframe("y", c, ys - 0.025);
            clip.set_keyframe("y", d, std::max(ys + 1, 1 + m));
            break;
        case MotionOutPreset::PopOut:
            clip.set_keyframe("scale", start + 0.3 * l, 1.08 * ss);
            clip.set_keyframe("scale", d, 0.5 * ss);
            clip.set_keyframe("opacity", d, 0);
            break;
        case MotionOutPreset::SpinOut:
            clip.set_keyframe("rotation", d, rs + 180);
            clip.set_keyframe("scale", d, 0.2 * ss);
            clip.set_keyframe("opacity", d, 0);
            break;
        case MotionOutPreset::DropOut: {
            // The distance is at least 1.2 and grows when a large clip needs more to clear the
            // lower edge. It is covered as u squared, so the clip speeds up as it falls.
            const double drop = std::max(ys + 1.2, 1 + m) - ys;
            for (int j = 0; j <= 6; ++j) {
                const double u = j / 6.0;
                set_linear(clip, "y", start + l * u, ys + u * u * drop);
            }
            break;
        }
        case MotionOutPreset::GrowOut:
            clip.set_keyframe("scale", d, 1.15 * ss);
            clip.set_keyframe("opacity", d, 0);
            break;
        default:
            break;
    }
}

// The linear mark travels with each point; without it a restored curve would lose its straight
// stretches.
Json follow_list_json(const std::vector<KeyPoint>& points) {
    KeyframeList list;
    list.reserve(points.size());
    for (const auto& p : points) {
        Keyframe k;
        k.t = p.time;
        k.v = p.value;
        if (p.linear) k.extra.put("linear", Json(true));
        list.push_back(std::move(k));
    }
    return keyframe_list_to_json_value(list);
}

// Stores a list without detaching the presets (the user's own edits do detach them).
void store_baked(Clip& clip, const std::string& name, const std::vector<KeyPoint>& points) {
    // The map is dereferenced without a check, so the clip must already have keyframes. The bake
    // calls this only for a property that write_in or write_out has just given some.
    auto& list = (*clip.base().keyframes)[name];
    list.clear();
    for (const auto& p : points) {
        Keyframe k;
        k.t = p.time;
        k.v = p.value;
        if (p.linear) k.extra.put("linear", Json(true));
        list.push_back(std::move(k));
    }
}

}  // namespace

std::string_view preset_text(MotionPreset kind) {
    // Custom has no entry in the table, so its index falls past the end and gives the fallback
    // text.
    const auto i = static_cast<std::size_t>(kind);
    return i < in_texts.size() ? in_texts[i] : std::string_view("custom");
}

std::string_view preset_text(MotionOutPreset kind) {
    const auto i = static_cast<std::size_t>(kind);
    return i < out_texts.size() ? out_texts[i] : std::string_view("custom");
}

// The match is exact. The word custom is not in the table and gives nullopt like any unknown text,
// which lets the callers choose their own fallback.
std::optional<MotionPreset> parse_in_preset(std::string_view text) {
    for (std::size_t i = 0; i < in_texts.size(); ++i)
        if (in_texts[i] == text) return static_cast<MotionPreset>(i);
    return std::nullopt;
}

std::optional<MotionOutPreset> parse_out_preset(std::string_view text) {
    for (std::size_t i = 0; i < out_texts.size(); ++i)
        if (out_texts[i] == text) return static_cast<MotionOutPreset>(i);
    return std::nullopt;
}

std::span<const std::string_view> motion_preset_properties(MotionPreset kind) {
    if (kind == MotionPreset::Custom) return {};
    return in_preset_properties(preset_text(kind));
}

std::span<const std::string_view> motion_preset_properties(MotionOutPreset kind) {
    if (kind == MotionOutPreset::Custom) return {};
    return out_preset_properties(preset_text(kind));
}

// The two previous presets are those that wrote the present keyframes, while the new ones are read
// from the clip's keys. Callers must therefore change the keys first and pass the old values, or
// lists of the old preset would stay behind.
void bake_motion_keyframes(Clip& clip, MotionPreset previous_in, MotionOutPreset previous_out) {
    Transform* fixed = fixed_transform(clip);
    if (fixed == nullptr) return;
    json::OpenKeys& keys = keys_of(clip);

    // 1. The user's own keyframes come back first.
    Names restored;
    // These are the user's curves that the last bake saved before merging a preset into them. They
    // replace the merged lists. The key is erased even when it cannot be read, and is written
    // again below if the new presets are merged too.
    if (const Json* follow = keys.find("motionFollow")) {
        std::optional<KeyframeMap> lists;
        if (follow->is_object())
            if (auto read = keyframe_map_from_json_value(*follow)) lists = std::move(*read);
        if (lists) {
            auto& map = clip.base().keyframes;
            if (!map) map.emplace();
            for (auto& [name, list] : *lists) {
                (*map)[name] = std::move(list);
                restored.push_back(name);
            }
        }
        keys.erase("motionFollow");
    }

    // 2.-4.
    const MotionPreset in = stored_in(clip);
    const MotionOutPreset out = stored_out(clip);
    const Names old_names = names_of(previous_in, previous_out);
    const Names new_names = names_of(in, out);
    std::optional<Transform> rest;
    if (const Json* stored = keys.find("motionRest"))
        if (auto read = json::from_value<Transform>(*stored)) rest = *read;
    // On a first bake there is no stored rest, so the pose at time 0 is taken. This has to happen
    // before any list is erased, because the keyframes may decide that pose.
    if (!rest) rest = clip.transform_at(0).value_or(*fixed);

    // 5. Position curves the new presets are laid over.
    const auto follow = preset_keyframe_lists(clip, old_names, restored, new_names);

    // 6. A restored list the new presets animate goes too: the merge adds it back once.
    if (auto& map = clip.base().keyframes) {
        for (std::string_view name : {"x", "y", "scale", "rotation", "opacity"}) {
            const bool clear =
                holds(new_names, name) || (!holds(restored, name) && holds(old_names, name));
            if (clear) map->erase(std::string(name));
        }
        // The member is an optional map; an empty one is reset so that a clip without keyframes
        // holds no map at all.
        if (map->empty()) map.reset();
    }

    // 7.-9.
    *fixed = *rest;
    // With no preset left the clip holds only the user's data, so the bookkeeping goes too.
    // motionFollow was already erased above.
    if (in == MotionPreset::None && out == MotionOutPreset::None) {
        for (auto key : {"motionRest", "motionPreset", "motionOutPreset", "motionZoom"})
            keys.erase(key);
        return;
    }
    if (in != MotionPreset::ZoomIn && in != MotionPreset::ZoomOut) keys.erase("motionZoom");
    double zoom = default_zoom;
    if (const Json* z = keys.find("motionZoom"); z && z->is_number()) {
        const double amount = z->get<double>();
        // Both bounds are exclusive: 2.5 is used as it is, while 1, 3 or a value that is not a
        // number falls back to 1.2.
        if (amount > 1 && amount < 3) zoom = amount;
    }

    // 10.-12. A length that is no number bakes nothing but the rest.
    const double d = clip.duration();
    if (std::isfinite(d)) {
        // The exit samples the curves the entrance leaves behind, so this order matters.
        const double entrance = write_in(clip, in, *rest, d, zoom);
        if (out != MotionOutPreset::None) write_out(clip, out, d, entrance);
        Json follow_json = Json::object();
        for (const auto& [name, prior] : follow) {
            const auto baked = clip.keyframes_of(name);
            if (baked.empty()) continue;
            // The user's curve is saved before the merged one takes its place. The next bake
            // restores it from here.
            follow_json[name] = follow_list_json(prior);
            const double base = rest_value(*rest, name);
            std::vector<double> times;
            for (const auto& p : prior) times.push_back(p.time);
            for (const auto& p : baked) times.push_back(p.time);
            std::sort(times.begin(), times.end(),
                      [](double a, double b) { return total_less(a, b); });
            std::vector<double> kept;
            // The merged curve gets a point wherever either curve has one. Each time is compared
            // with the last one kept, so 1.0, 1.0000005 and 2.0 leave 1.0 and 2.0.
            for (double t : times)
                if (kept.empty() || !(std::abs(t - kept.back()) < same_merge_time))
                    kept.push_back(t);
            store_baked(clip, name, combine_motion_keyframes(kept, prior, baked, base));
        }
        // 13.
        keys.put("motionRest", json::to_value(*rest));
        if (!follow_json.empty()) keys.put("motionFollow", std::move(follow_json));
        return;
    }
    keys.put("motionRest", json::to_value(*rest));
}

void move_motion_follow(json::OpenKeys& extra, double stretch, double shift) {
    const Json* follow = extra.find("motionFollow");
    if (!follow || !follow->is_object()) return;
    auto lists = keyframe_map_from_json_value(*follow);
    if (!lists) return;
    Json moved = Json::object();
    for (auto& [name, list] : *lists) {
        for (auto& k : list) k.t = k.t * stretch + shift;
        moved[name] = keyframe_list_to_json_value(list);
    }
    extra.put("motionFollow", std::move(moved));
}

void refresh_motion_preset(Clip& clip, MotionPreset kind) {
    // Both presets are read before the key changes, since the bake needs them to know which lists
    // to clear.
    const MotionPreset was_in = stored_in(clip);
    const MotionOutPreset was_out = stored_out(clip);
    auto& keys = keys_of(clip);
    // Neither None nor Custom is stored as text; for both, the missing key is the stored form.
    if (kind == MotionPreset::None || kind == MotionPreset::Custom)
        keys.erase("motionPreset");
    else
        keys.put("motionPreset", Json(std::string(preset_text(kind))));
    bake_motion_keyframes(clip, was_in, was_out);
}

void set_motion_out_preset(Clip& clip, MotionOutPreset kind) {
    const MotionPreset was_in = stored_in(clip);
    const MotionOutPreset was_out = stored_out(clip);
    auto& keys = keys_of(clip);
    if (kind == MotionOutPreset::None || kind == MotionOutPreset::Custom)
        keys.erase("motionOutPreset");
    else
        keys.put("motionOutPreset", Json(std::string(preset_text(kind))));
    bake_motion_keyframes(clip, was_in, was_out);
}

// The amount is stored first because the bake inside refresh_motion_preset reads it. A value that
// is not finite becomes null, which the bake replaces with the default zoom.
void set_motion_zoom(Clip& clip, bool zoom_in, double amount) {
    keys_of(clip).put("motionZoom", std::isfinite(amount) ? Json(amount) : Json(nullptr));
    refresh_motion_preset(clip, zoom_in ? MotionPreset::ZoomIn : MotionPreset::ZoomOut);
}

void Clip::reapply_motion_preset() {
    const auto& keys = keys_of(*this);
    // Without a preset key the clip is left alone, so keyframes set by hand stay as they are.
    // Otherwise the same presets count as old and new, which clears their lists and writes them
    // again for the current length.
    if (!keys.contains("motionPreset") && !keys.contains("motionOutPreset")) return;
    bake_motion_keyframes(*this, stored_in(*this), stored_out(*this));
}

// An own preset wins, and unknown text counts as Custom. If only the exit preset is stored, the
// transform keyframes are put down to it and the answer is None. Keyframes with no preset at all
// count as Custom.
MotionPreset in_preset_kind(const Clip& clip) {
    if (const Json* v = clip.extra().find("motionPreset"); v && v->is_string())
        return parse_in_preset(v->get_ref<const std::string&>()).value_or(MotionPreset::Custom);
    if (clip.extra().contains("motionOutPreset")) return MotionPreset::None;
    return clip.has_transform_keyframes() ? MotionPreset::Custom : MotionPreset::None;
}

MotionOutPreset out_preset_kind(const Clip& clip) {
    if (const Json* v = clip.extra().find("motionOutPreset"); v && v->is_string())
        return parse_out_preset(v->get_ref<const std::string&>()).value_or(MotionOutPreset::Custom);
    // The mirror case of in_preset_kind: a stored entrance accounts for the keyframes.
    if (clip.extra().contains("motionPreset")) return MotionOutPreset::None;
    return clip.has_transform_keyframes() ? MotionOutPreset::Custom : MotionOutPreset::None;
}

}  // namespace tavelin::core
