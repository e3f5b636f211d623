#pragma once
// The inspector's sliders as a pointer drags them: each setting's range, writing a value into
// a clip, and the press and steps of a drag (committed as one step by finish_drag_edit).
#include <cstdint>
#include <map>

#include "brevel/brevel.h"
#include "brevel/snapshot.h"
#include "tavelin/core/project/clip.h"
#include "ui/geometry.h"

namespace tavelin::app {

enum class InspectorSlider : std::uint8_t {
    X, Y, Scale, Opacity, Volume, FadeIn, FadeOut, TextY, Rotation,
    CropLeft, CropRight, CropTop, CropBottom, Speed, FilterStrength,
    Exposure, Contrast, Highlights, Shadows, Saturation, Temperature, Tint, Fade, Vignette,
    KeyStrength, KeySoft, MaskX, MaskY, MaskW, MaskH, MaskSoft, MaskAmount,
    GradeShadows, GradeMids, GradeHighlights, Grain, Glow, EffectStrength,
};

struct SliderRange {
    double min = 0, max = 1;
};

// The fades reach half the clip, at most 3 s.
SliderRange inspector_slider_range(InspectorSlider slider, double clip_duration);

// Writes the value, clamped to its range, into the clip at clip-local time t. Speed is the
// project's to set (it re-times linked clips): it is not written here.
void set_slider_value(InspectorSlider slider, core::Clip& clip, double value, double t);

// What the inspector's last paint left for the drags: each bar's bounds in window px, and
// the setting being dragged.
struct SliderState {
    std::map<InspectorSlider, ui::Rect> bars;
    InspectorSlider dragging = InspectorSlider::X;
};
SliderState& slider_state(const Brevel& view);
void forget_slider_state(const Brevel* view);

// A press on a bar: the value goes to the press at once.
void begin_slider_drag(Brevel& b, InspectorSlider slider, float x);
void drag_inspector_slider(Brevel& b, float x);

}  // namespace tavelin::app
