#include "brevel/slider_drag.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "brevel/clip_records.h"
#include "tavelin/core/project/clip_fit.h"

namespace tavelin::app {

namespace {

using S = InspectorSlider;

std::unordered_map<const Brevel*, std::unique_ptr<SliderState>>& slider_states() {
    static std::unordered_map<const Brevel*, std::unique_ptr<SliderState>> states;
    return states;
}

template <class T>
void update_record(core::Clip& clip, const char* key, T fallback, auto&& change) {
    T record = [&] {
        if (const core::Json* found = clip.extra().find(key))
            if (auto r = core::json::from_value<T>(*found)) return *r;
        return fallback;
    }();
    change(record);
    (void)clip.set_extra(key, core::json::to_value(record));
}

}  // namespace

SliderRange inspector_slider_range(InspectorSlider s, double clip_duration) {
    switch (s) {
        case S::Scale: return {0.25, 4};
        case S::Volume: return {0, 2};
        case S::FadeIn:
        case S::FadeOut: return {0, std::clamp(clip_duration / 2, 0.0, 3.0)};
        case S::TextY: return {0.05, 0.95};
        case S::Rotation: return {-180, 180};
        case S::CropLeft:
        case S::CropRight:
        case S::CropTop:
        case S::CropBottom: return {0, 0.45};
        case S::Speed: return {0.1, 4};
        case S::Exposure:
        case S::Contrast:
        case S::Highlights:
        case S::Shadows:
        case S::Saturation:
        case S::Temperature:
        case S::Tint:
        case S::GradeShadows:
        case S::GradeMids:
        case S::GradeHighlights: return {-1, 1};
        case S::MaskW:
        case S::MaskH: return {0.02, 1};
        default: return {0, 1};
    }
}

void set_slider_value(InspectorSlider s, core::Clip& clip, double value, double t) {
    const SliderRange r = inspector_slider_range(s, clip.duration());
    const double v = std::clamp(value, r.min, r.max);
    const float f = float(v);
    core::MediaClip* media = clip.as<core::MediaClip>();
    auto transform_of = [&]() -> core::Transform* {
        if (auto* x = clip.as<core::TextClip>()) return &x->transform;
        if (auto* x = clip.as<core::CaptionClip>()) return &x->transform;
        return nullptr;
    };
    auto look = [&](auto&& change) {
        core::ClipLook l = clip_look(clip);
        change(l);
        (void)clip.set_extra("look", core::json::to_value(l));
    };
    auto mask = [&](auto&& change) { update_record<core::Mask>(clip, "mask", core::Mask{}, change); };
    auto grade = [&](auto&& change) { update_record<core::Grade>(clip, "grade", core::Grade{}, change); };
    switch (s) {
        case S::X:
        case S::Y:
        case S::Scale:
        case S::Opacity:
        case S::Rotation: {
            const char* names[] = {"x", "y", "scale", "opacity"};
            const char* name = s == S::Rotation ? "rotation" : names[std::size_t(s)];
            if (media) {
                clip.set_keyframed_value(name, t, v);
            } else if (core::Transform* tr = transform_of()) {
                double* fields[] = {&tr->x, &tr->y, &tr->scale, &tr->opacity};
                *(s == S::Rotation ? &tr->rotation : fields[std::size_t(s)]) = v;
            }
            return;
        }
        case S::Volume:
            if (media) media->volume = v;
            return;
        case S::FadeIn:
            if (media) media->fade_in = v;
            return;
        case S::FadeOut:
            if (media) media->fade_out = v;
            return;
        case S::TextY:
            if (core::Transform* tr = transform_of()) tr->y = v;
            return;
        case S::CropLeft:
            if (media) media->crop.left = v;
            return;
        case S::CropRight:
            if (media) media->crop.right = v;
            return;
        case S::CropTop:
            if (media) media->crop.top = v;
            return;
        case S::CropBottom:
            if (media) media->crop.bottom = v;
            return;
        case S::Speed:
            return;
        case S::FilterStrength: return look([&](core::ClipLook& l) { l.strength = f; });
        case S::Exposure: return look([&](core::ClipLook& l) { l.adjust.exposure = f; });
        case S::Contrast: return look([&](core::ClipLook& l) { l.adjust.contrast = f; });
        case S::Highlights: return look([&](core::ClipLook& l) { l.adjust.highlights = f; });
        case S::Shadows: return look([&](core::ClipLook& l) { l.adjust.shadows = f; });
        case S::Saturation: return look([&](core::ClipLook& l) { l.adjust.saturation = f; });
        case S::Temperature: return look([&](core::ClipLook& l) { l.adjust.temperature = f; });
        case S::Tint: return look([&](core::ClipLook& l) { l.adjust.tint = f; });
        case S::Fade: return look([&](core::ClipLook& l) { l.adjust.fade = f; });
        case S::Vignette: return look([&](core::ClipLook& l) { l.adjust.vignette = f; });
        case S::KeyStrength:
            return update_record<core::ChromaKey>(clip, "chromaKey", core::ChromaKey{},
                                                  [&](core::ChromaKey& k) { k.strength = f; });
        case S::KeySoft:
            return update_record<core::ChromaKey>(clip, "chromaKey", core::ChromaKey{},
                                                  [&](core::ChromaKey& k) { k.soft = f; });
        case S::MaskX: return mask([&](core::Mask& m) { m.x = f; });
        case S::MaskY: return mask([&](core::Mask& m) { m.y = f; });
        case S::MaskW: return mask([&](core::Mask& m) { m.w = f; });
        case S::MaskH: return mask([&](core::Mask& m) { m.h = f; });
        case S::MaskSoft: return mask([&](core::Mask& m) { m.feather = f; });
        case S::MaskAmount: return mask([&](core::Mask& m) { m.amount = f; });
        case S::GradeShadows: return grade([&](core::Grade& g) { g.shadows.level = f; });
        case S::GradeMids: return grade([&](core::Grade& g) { g.mids.level = f; });
        case S::GradeHighlights: return grade([&](core::Grade& g) { g.highlights.level = f; });
        case S::Grain: return grade([&](core::Grade& g) { g.grain = f; });
        case S::Glow: return grade([&](core::Grade& g) { g.glow = f; });
        case S::EffectStrength:
            if (auto e = read_clip_effect(clip)) {
                e->strength = f;
                (void)clip.set_extra("effect", core::json::to_value(*e));
            }
            return;
    }
}

SliderState& slider_state(const Brevel& view) {
    auto& slot = slider_states()[&view];
    if (!slot) slot = std::make_unique<SliderState>();
    return *slot;
}

void forget_slider_state(const Brevel* view) { slider_states().erase(view); }

void begin_slider_drag(Brevel& b, InspectorSlider slider, float x) {
    if (!b.selected_clip) return;
    auto it = b.project.clips.find(*b.selected_clip);
    if (it == b.project.clips.end()) return;
    // A clip on a locked track is not changed by a drag.
    if (b.project.clip_is_locked(*b.selected_clip)) return;
    // A drag whose release was lost is kept as its own step.
    if (b.slider_drag) b.finish_drag_edit();
    b.slider_drag.emplace(*b.selected_clip,
                          ProjectSnapshot::take(b.project, b.undo_stack.empty() ? nullptr : &b.undo_stack.back()));
    slider_state(b).dragging = slider;
    drag_inspector_slider(b, x);
}

void drag_inspector_slider(Brevel& b, float x) {
    if (!b.slider_drag || !b.selected_clip) return;
    SliderState& st = slider_state(b);
    auto bar = st.bars.find(st.dragging);
    if (bar == st.bars.end()) return;
    auto it = b.project.clips.find(*b.selected_clip);
    if (it == b.project.clips.end()) return;
    core::Clip& clip = it->second;
    const SliderRange r = inspector_slider_range(st.dragging, clip.duration());
    const double f = std::clamp((double(x) - bar->second.x) / std::max(bar->second.w, 1.0f), 0.0, 1.0);
    const double value = r.min + f * (r.max - r.min);
    if (st.dragging == S::Speed) {
        b.project.set_clip_speed(clip.id(), std::round(value / 0.05) * 0.05);
        return;
    }
    core::MediaClip* media = clip.as<core::MediaClip>();
    const bool refit = media && (st.dragging == S::Rotation ? !clip.has_keyframes("rotation")
                                                            : st.dragging >= S::CropLeft &&
                                                                  st.dragging <= S::CropBottom);
    std::optional<core::MediaClip> before;
    if (refit) before = *media;
    set_slider_value(st.dragging, clip, value, b.playhead - clip.start());
    if (before)
        core::refit_clip_scale(b.project, *media, before->transform.scale,
                               core::clip_fill_scale(b.project, *before),
                               core::clip_fit_scale(b.project, *before));
    if (st.dragging == S::TextY && clip.as<core::CaptionClip>())
        for (auto& [id, other] : b.project.clips)
            if (auto* c = other.as<core::CaptionClip>()) c->transform.y = value;
}

}  // namespace tavelin::app
