#include "brevel/clip_records.h"

#include <algorithm>
#include <array>

#include "shell/routines.h"

namespace tavelin::app {
namespace {

template <class T>
std::optional<T> read_key(const core::Clip& clip, std::string_view key) {
    const core::Json* v = clip.extra().find(key);
    if (!v) return std::nullopt;
    auto r = core::json::from_value<T>(*v);
    if (!r) return std::nullopt;
    return std::move(*r);
}

void put_key(core::Clip& clip, const char* key, core::Json value) {
    if (clip.as<core::MediaClip>()) (void)clip.set_extra(key, std::move(value));
}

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

std::optional<core::Curves> read_clip_curves(const core::Clip& clip) {
    auto c = read_key<core::Curves>(clip, "curves");
    if (c && c->is_identity()) return std::nullopt;
    return c;
}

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

void set_clip_curves(core::Project& project, const std::string& clip_id,
                     const core::Curves& curves) {
    auto it = project.clips.find(clip_id);
    if (it == project.clips.end() || !it->second.as<core::MediaClip>()) return;
    if (curves.is_identity())
        it->second.erase_extra("curves");
    else
        put_key(it->second, "curves", core::json::to_value(curves));
}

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

bool clip_cinematic_element_on(const core::Clip& clip, CinematicElement element) {
    if (!clip.as<core::MediaClip>()) return false;
    switch (element) {
        case CinematicElement::BackgroundBlur: {
            const core::Json* v = clip.extra().find("blurFill");
            return v && v->is_boolean() && v->get<bool>();
        }
        case CinematicElement::Glow:
            return read_clip_grade(clip).value_or(core::Grade{}).glow > kOff;
        case CinematicElement::Grain:
            return read_clip_grade(clip).value_or(core::Grade{}).grain > kOff;
        case CinematicElement::Bars:
            return clip_look(clip).adjust.bars > kOff;
    }
    return false;
}

void toggle_cinematic_element(core::Clip& clip, CinematicElement element, bool on) {
    if (!clip.as<core::MediaClip>()) return;
    switch (element) {
        case CinematicElement::BackgroundBlur:
            if (on)
                put_key(clip, "blurFill", core::Json(true));
            else
                clip.erase_extra("blurFill");
            return;
        case CinematicElement::Glow:
        case CinematicElement::Grain: {
            core::Grade grade = read_clip_grade(clip).value_or(core::Grade{});
            float& value = element == CinematicElement::Glow ? grade.glow : grade.grain;
            value = on ? (element == CinematicElement::Glow ? 0.25f : 0.28f) : 0.0f;
            set_clip_grade(clip, grade);
            return;
        }
        case CinematicElement::Bars: {
            core::ClipLook look = clip_look(clip);
            look.adjust.bars = on ? 1.0f : 0.0f;
            set_clip_look(clip, look);
            return;
        }
    }
}

void sync_cinematic_flag(core::Clip& clip) {
    if (!clip.as<core::MediaClip>()) return;
    using E = CinematicElement;
    const bool any = std::ranges::any_of(std::array{E::BackgroundBlur, E::Glow, E::Grain, E::Bars},
                                         [&](E e) { return clip_cinematic_element_on(clip, e); });
    if (any)
        put_key(clip, "cinematic", core::Json(true));
    else
        clip.erase_extra("cinematic");
}

std::optional<core::TransitionIn> transition_in_from_json(const core::MediaClip& clip) {
    if (!clip.transition_in) return std::nullopt;
    auto r = core::json::from_value<core::TransitionIn>(*clip.transition_in);
    if (!r) return std::nullopt;
    return *r;
}

core::TransitionIn transition_in_or_none(const core::MediaClip& clip) {
    return transition_in_from_json(clip).value_or(core::TransitionIn{});
}

}  // namespace tavelin::app
