/*
 * Turns the JSON values kept under a clip's open keys into typed records and back, and builds the
 * cinematic look on top of them. Readers go through one template that gives none for an absent or
 * unreadable key; writers change media clips and drop the key when the value changes nothing. The
 * cinematic switches read the look and grade, alter them and store both again through those
 * writers. The "cinematic" key is derived from the other keys, so it has to be brought up to date
 * after they change.
 */
#include "brevel/clip_records.h"

#include <algorithm>
#include <array>

#include "shell/project_filters.h"
#include "tavelin/core/project/clip_transition.h"

namespace tavelin::app {
namespace {

// Absent and unreadable come back alike as nullopt, so a caller can't tell a damaged value from a
// missing one.
template <class T>
std::optional<T> read_key(const core::Clip& clip, std::string_view key) {
    const core::Json* v = clip.extra().find(key);
    if (!v) return std::nullopt;
    auto r = core::json::from_value<T>(*v);
    if (!r) return std::nullopt;
    return std::move(*r);
}

// Other clip kinds are skipped here as well, and the result of set_extra is dropped, so a caller
// doesn't learn whether the key was stored.
void put_key(core::Clip& clip, const char* key, core::Json value) {
    if (clip.as<core::MediaClip>()) (void)clip.set_extra(key, std::move(value));
}

// Glow and grain count as on only above this value: 0.0005 reads as off, 0.25 as on.
constexpr float kOff = 0.001f;

}  // namespace

std::optional<core::ClipEffect> read_clip_effect(const core::Clip& clip) {
    return read_key<core::ClipEffect>(clip, "effect");
}

std::optional<core::ClipEffect> read_clip_range_effect(const core::Clip& clip) {
    return read_key<core::ClipEffect>(clip, "rangeEffect");
}

std::optional<core::Mask> read_clip_mask(const core::Clip& clip) {
    return read_key<core::Mask>(clip, "mask");
}

std::optional<core::Grade> read_clip_grade(const core::Clip& clip) {
    return read_key<core::Grade>(clip, "grade");
}

std::optional<core::ChromaKey> read_clip_chroma_key(const core::Clip& clip) {
    return read_key<core::ChromaKey>(clip, "chromaKey");
}

// Stored curves that change nothing read as none, matching set_clip_curves, which erases the key
// for them.
std::optional<core::Curves> read_clip_curves(const core::Clip& clip) {
    auto c = read_key<core::Curves>(clip, "curves");
    if (c && c->is_identity()) return std::nullopt;
    return c;
}

// Strength is set to 1 by hand, so a filter put on this look later shows in full unless the caller
// sets another strength.
core::ClipLook clip_look(const core::Clip& clip) {
    if (auto look = read_key<core::ClipLook>(clip, "look")) return *look;
    core::ClipLook neutral;
    neutral.strength = 1.0f;
    return neutral;
}

// A look or grade that changes nothing is kept as no key, so a reset leaves a clean clip.
void set_clip_look(core::Clip& clip, const core::ClipLook& look) {
    if (!clip.as<core::MediaClip>()) return;
    if (look.is_neutral())
        clip.erase_extra("look");
    else
        put_key(clip, "look", core::json::to_value(look));
}

void set_clip_grade(core::Clip& clip, const core::Grade& grade) {
    if (!clip.as<core::MediaClip>()) return;
    if (grade.is_neutral())
        clip.erase_extra("grade");
    else
        put_key(clip, "grade", core::json::to_value(grade));
}

// Unlike the other writers this one looks the clip up by id; an id no longer in the project is
// ignored.
void set_clip_curves(core::Project& project, const std::string& clip_id,
                     const core::Curves& curves) {
    auto it = project.clips.find(clip_id);
    if (it == project.clips.end() || !it->second.as<core::MediaClip>()) return;
    if (curves.is_identity())
        it->second.erase_extra("curves");
    else
        put_key(it->second, "curves", core::json::to_value(curves));
}

// Setting a mask replaces the "mask" key alone and leaves "moreMasks" in place. Only clearing
// removes both, so no further masks remain without a first one.
void set_clip_mask_key(core::Clip& clip, const std::optional<core::Mask>& mask) {
    if (!clip.as<core::MediaClip>()) return;
    if (mask) {
        put_key(clip, "mask", core::json::to_value(*mask));
    } else {
        clip.erase_extra("mask");
        clip.erase_extra("moreMasks");
        // The keys older files kept the mask's place in go with it.
        drop_legacy_mask_keys(clip.as<core::MediaClip>()->extra);
    }
}

namespace {

constexpr core::Wheel kCinematicShadows{0.22f, -0.18f, -0.05f};
constexpr core::Wheel kCinematicHighlights{-0.2f, 0.12f, 0.0f};

// The comparison is exact: a wheel moved by the smallest amount no longer matches and counts as
// the user's.
bool same_wheel(const core::Wheel& a, const core::Wheel& b) {
    return a.x == b.x && a.y == b.y && a.level == b.level;
}

}  // namespace

// A default Grade isn't enough here: the grain size and halation threshold are zeroed by hand.
core::Grade grade_or_zero(const core::Clip& clip) {
    if (auto g = read_clip_grade(clip)) return *g;
    core::Grade zero;
    zero.grain_size = 0.0f;
    zero.halation_threshold = 0.0f;
    return zero;
}

bool is_cinematic_blur_mask(const core::Mask& mask) {
    return mask.shape == core::MaskShape::Person && mask.effect == core::MaskEffect::Blur &&
           mask.invert;
}

void set_cinematic_wheels(core::Grade& grade) {
    grade.shadows = kCinematicShadows;
    grade.highlights = kCinematicHighlights;
}

// The film grade leaves the switch by break and, like any unlisted number, is judged by the filter
// name after it. Its wheels don't count: a clip with the wheels but another filter reads as off.
bool clip_cinematic_element_on(const core::Clip& clip, CinematicElement element) {
    if (!clip.as<core::MediaClip>()) return false;
    switch (element) {
        case CinematicElement::FilmGrade:
            break;
        case CinematicElement::Glow:
            return read_clip_grade(clip).value_or(core::Grade{}).glow > kOff;
        case CinematicElement::Grain:
            return read_clip_grade(clip).value_or(core::Grade{}).grain > kOff;
        case CinematicElement::Bars:
            return clip_look(clip).adjust.bars > 0.0f;
    }
    return clip_look(clip).filter == std::optional<std::string>("cinematic");
}

// Look and grade are both read first and both written at the end, whichever element changes; a
// record that ends up neutral loses its key. The "cinematic" key isn't touched here, so
// sync_cinematic_flag has to run afterwards.
void toggle_cinematic_element(core::Clip& clip, CinematicElement element, bool on) {
    if (!clip.as<core::MediaClip>()) return;
    core::ClipLook look = clip_look(clip);
    core::Grade grade = grade_or_zero(clip);
    switch (element) {
        case CinematicElement::Glow:
            grade.glow = on ? 0.25f : 0.0f;
            break;
        case CinematicElement::Grain:
            grade.grain = on ? 0.28f : 0.0f;
            // Only the Classic gauge is replaced, so a gauge chosen earlier survives. Switching
            // grain off sets the amount to 0 and keeps the gauge.
            if (on && grade.grain_gauge == core::GrainGauge::Classic)
                grade.grain_gauge = core::GrainGauge::Gauge35mm;
            break;
        case CinematicElement::Bars:
            look.adjust.bars = on ? 1.0f : 0.0f;
            break;
        case CinematicElement::FilmGrade:
        default:
            if (on) {
                look.filter = "cinematic";
                look.strength = 0.7f;
                set_cinematic_wheels(grade);
                break;
            }
            // Filter and strength are reset only while the filter is still the cinematic one. If
            // the user has since picked another, it keeps its own strength.
            if (look.filter == std::optional<std::string>("cinematic")) {
                look.filter.reset();
                look.strength = 1.0f;
            }
            // Wheels the user moved since belong to the user.
            if (same_wheel(grade.shadows, kCinematicShadows)) grade.shadows = {};
            if (same_wheel(grade.highlights, kCinematicHighlights)) grade.highlights = {};
            break;
    }
    set_clip_look(clip, look);
    set_clip_grade(clip, grade);
}

void sync_cinematic_flag(core::Clip& clip) {
    if (!clip.as<core::MediaClip>()) return;
    using E = CinematicElement;
    const auto mask = read_clip_mask(clip);
    const bool any = (mask && is_cinematic_blur_mask(*mask)) ||
                     std::ranges::any_of(std::array{E::FilmGrade, E::Glow, E::Grain, E::Bars},
                                         [&](E e) { return clip_cinematic_element_on(clip, e); });
    if (any)
        put_key(clip, "cinematic", core::Json(true));
    else
        clip.erase_extra("cinematic");
}

std::optional<core::TransitionIn> transition_in_from_json(const core::MediaClip& clip) {
    return core::read_transition_in(clip);
}

core::TransitionIn transition_in_or_none(const core::MediaClip& clip) {
    return transition_in_from_json(clip).value_or(core::TransitionIn{});
}

}  // namespace tavelin::app
