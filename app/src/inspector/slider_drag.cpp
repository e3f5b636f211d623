/*
 * Turns the pointer's position on an inspector slider into a setting of the selected clip. A press
 * stores the clip's id, a project snapshot and the slider's kind in the view, then goes through
 * the same path as a move, so a plain click already sets a value. Each move needs the track's
 * bounds, which the slider row stores when it is laid out, and maps the pointer onto the range
 * given here. Values go straight into the project; speed, framing and captions get extra handling
 * around that write.
 */
#include "inspector/slider_drag.h"

#include <algorithm>
#include <cmath>

#include "brevel/brevel.h"
#include "inspector/sliders.h"
#include "inspector/state.h"
#include "tavelin/core/project/clip_fit.h"

namespace tavelin::app {

namespace {

using S = InspectorSlider;

}  // namespace

// Limits in the setting's own units, used for drawing, dragging and the final clamp alike. For the
// fades a 4 s clip gives 0 to 2 and a 10 s clip 0 to 3; a clip of no length gives 0 to 0, so
// callers must cope with an empty range.
SliderRange inspector_slider_range(InspectorSlider s, double clip_duration) {
    switch (s) {
        case S::Scale:
            return {0.25, 4};
        case S::Volume:
            return {0, 2};
        case S::FadeIn:
        case S::FadeOut:
            return {0, std::clamp(clip_duration / 2, 0.0, 3.0)};
        case S::TextY:
            return {0.05, 0.95};
        case S::Rotation:
            return {-180, 180};
        case S::CropLeft:
        case S::CropRight:
        case S::CropTop:
        case S::CropBottom:
            return {0, 0.45};
        case S::Speed:
            return {0.1, 4};
        case S::Exposure:
        case S::Contrast:
        case S::Highlights:
        case S::Shadows:
        case S::Saturation:
        case S::Temperature:
        case S::Tint:
        case S::GradeShadows:
        case S::GradeMids:
        case S::GradeHighlights:
            return {-1, 1};
        case S::MaskW:
        case S::MaskH:
            return {0.02, 1};
        // The remaining settings, such as position, opacity and the effect strength, are plain
        // fractions. A new slider gets this range unless it is listed above.
        default:
            return {0, 1};
    }
}

void begin_slider_drag(Brevel& view, InspectorSlider slider, float x) {
    if (!view.selected_clip || !view.project.clips.contains(*view.selected_clip)) return;
    // A press whose release never came is replaced, snapshot and all.
    view.slider_drag.emplace(*view.selected_clip, view.take_snapshot());
    // Must be set before the call below, which reads it to find the track and the range.
    view.inspector->slider_drag_kind = slider;
    drag_inspector_slider(view, x);
}

void drag_inspector_slider(Brevel& view, float x) {
    if (!view.slider_drag || !view.selected_clip) return;
    InspectorState& st = *view.inspector;
    auto bar = st.slider_bounds.find(st.slider_drag_kind);
    // No bounds are stored until the row has been laid out, and without them x can't be placed.
    if (bar == st.slider_bounds.end()) return;
    core::Project& project = view.project;
    auto it = project.clips.find(*view.selected_clip);
    if (it == project.clips.end()) return;
    core::Clip& clip = it->second;
    const InspectorSlider s = st.slider_drag_kind;
    const SliderRange r = inspector_slider_range(s, clip.duration());
    // The pointer may leave the track, and the value then stays at that end. The width is held to
    // at least 1 to avoid a division by zero. For Size, with a track from 100 and 200 wide, x =
    // 150 gives 0.25, and so 0.25 + 0.25 * 3.75 = 1.1875.
    const double f =
        std::clamp((double(x) - bar->second.x) / std::max(bar->second.w, 1.0f), 0.0, 1.0);
    const double value = r.min + f * (r.max - r.min);
    // Speed is set through the project, as set_slider_value leaves it alone. It moves in steps of
    // 0.05: 1.237 becomes 1.25.
    if (s == S::Speed) {
        project.set_clip_speed(clip.id(), std::round(value * 20.0) / 20.0);
        return;
    }
    core::MediaClip* media = clip.as<core::MediaClip>();
    // Turning or cropping changes how the picture covers the frame. A rotation with keyframes is
    // left out. The range test relies on the four crop settings standing together in the enum.
    const bool refit = media && (s == S::Rotation ? !clip.has_keyframes("rotation")
                                                  : s >= S::CropLeft && s <= S::CropBottom);
    std::optional<core::MediaClip> before;
    // A full copy, because the old scale and the old fill and fit sizes are needed after the value
    // has been written.
    if (refit) before = *media;
    set_slider_value(s, clip, value, view.playhead - clip.start());
    // A clip that filled or fitted the frame before the turn or crop still does.
    if (before)
        core::refit_clip_scale(project, *media, before->transform.scale,
                               core::clip_fill_scale(project, *before),
                               core::clip_fit_scale(project, *before));
    if (s == S::TextY && clip.as<core::CaptionClip>()) {
        // Read back from the clip, so the other captions get the height as it was clamped. All
        // captions share one height; plain text clips keep their own.
        const double y = clip.as<core::CaptionClip>()->transform.y;
        for (auto& [id, other] : project.clips)
            if (auto* c = other.as<core::CaptionClip>()) c->transform.y = y;
    }
}

}  // namespace tavelin::app
