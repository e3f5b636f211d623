#pragma once
// The inspector's 38 slider settings in table order, the range of each, and the press and
// moves of a drag on a slider's track (the Brevel view keeps the drag; finish_drag_edit
// commits it as one step).
#include <cstddef>
#include <cstdint>

namespace tavelin::app {

class Brevel;

enum class InspectorSlider : std::uint8_t {
    X,
    Y,
    Scale,
    Opacity,
    Volume,
    FadeIn,
    FadeOut,
    TextY,
    Rotation,
    CropLeft,
    CropRight,
    CropTop,
    CropBottom,
    Speed,
    FilterStrength,
    Exposure,
    Contrast,
    Highlights,
    Shadows,
    Saturation,
    Temperature,
    Tint,
    Fade,
    Vignette,
    KeyStrength,
    KeySoft,
    MaskX,
    MaskY,
    MaskW,
    MaskH,
    MaskSoft,
    MaskAmount,
    GradeShadows,
    GradeMids,
    GradeHighlights,
    Grain,
    Glow,
    EffectStrength,
};
inline constexpr std::size_t kInspectorSliderCount = 38;

struct SliderRange {
    double min = 0, max = 1;
};

// The fades reach half the clip, at most 3 s.
SliderRange inspector_slider_range(InspectorSlider slider, double clip_duration);

// A press on a slider's track: the drag starts with a snapshot and sets the value under x.
void begin_slider_drag(Brevel& view, InspectorSlider slider, float x);
// A move with the button held: the value under x, written without an undo step.
void drag_inspector_slider(Brevel& view, float x);

}  // namespace tavelin::app
