// The Video tab: how the picture sits in the frame, its crop, and its keyframe graph.
#include "inspector/inspector.h"
#include "inspector/key_graph.h"
#include "inspector/sliders.h"
#include "tavelin/core/edit/framing.h"

namespace tavelin::app {

void append_video_tab(Brevel& view, ui::Box& column, const core::Clip& clip, ui::Ctx<Brevel>& cx) {
    const auto* m = clip.as<core::MediaClip>();
    // An effect clip's tab holds its Effects section alone.
    if (!m || m->asset_id == core::kAdjustmentAssetId) return;
    using S = InspectorSlider;
    for (S s : {S::X, S::Y, S::Scale, S::Rotation, S::Opacity})
        column.child(slider_row(view, s, clip, cx));
    column.child(section_label("Crop"));
    for (S s : {S::CropLeft, S::CropRight, S::CropTop, S::CropBottom})
        column.child(slider_row(view, s, clip, cx));
    column.child(section_label("Keyframe graph"));
    column.child(key_graph_section(view, clip, cx));
}

}  // namespace tavelin::app
