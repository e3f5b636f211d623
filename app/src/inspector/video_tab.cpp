// The Video tab: how the picture sits in the frame, where it is, how it blends, moves and
// enters, its crop, and its keyframe graph.
#include <cmath>

#include "brevel/click_notify.h"
#include "inspector/effects.h"
#include "inspector/inspector.h"
#include "inspector/key_graph.h"
#include "inspector/masks.h"
#include "inspector/sliders.h"
#include "shell/buttons.h"
#include "tavelin/core/edit/framing.h"
#include "tavelin/core/project/clip_fit.h"
#include "tools/tool_panel.h"
#include "tools/tracking.h"

namespace tavelin::app {

namespace {

// Fit shows the whole picture, Fill covers the frame; read from the stored scale, not the
// keyframed one.
void fit_and_fill(ui::Box& column, const core::Project& project, const core::MediaClip& m,
                  ui::Ctx<Brevel>& cx) {
    // Fit is tested first and rules out Fill, so a clip whose fill scale is also 1 lights Fit
    // alone. With a fill scale of 1.78, a scale of 1.0004 lights Fit, 1.78 lights Fill and 1.3
    // lights neither.
    const double scale = m.transform.scale;
    const bool fit = std::abs(scale - 1.0) < 0.001;
    const bool fill = !fit && std::abs(scale - core::clip_fill_scale(project, m)) < 0.001;
    column.child(section_label("Fit & Fill"));
    ui::Box row = ui::div();
    row.row().gap(ui::rem(0.5f));
    ui::Box fit_chip = choice_chip("insp-fit", "Fit", fit);
    // The flag passed to set_clip_framing picks the framing: false here for Fit, true below for
    // Fill.
    fit_chip.on_click(on_click_notify(cx, [](Brevel& v) { set_clip_framing(v, false); }));
    row.child(std::move(fit_chip));
    ui::Box fill_chip = choice_chip("insp-fill", "Fill", fill);
    fill_chip.on_click(on_click_notify(cx, [](Brevel& v) { set_clip_framing(v, true); }));
    row.child(std::move(fill_chip));
    column.child(std::move(row));
}

}  // namespace

// Sections appear in the order they are appended here. A clip that is not a media clip adds
// nothing to the column.
void append_video_tab(Brevel& view, ui::Box& column, const core::Clip& clip, ui::Ctx<Brevel>& cx) {
    const auto* m = clip.as<core::MediaClip>();
    if (!m) return;
    // An effect clip's tab holds its Effects section alone.
    if (m->asset_id == core::kAdjustmentAssetId) {
        append_effects_section(view, column, clip, cx);
        return;
    }
    using S = InspectorSlider;
    fit_and_fill(column, view.project, *m, cx);
    column.child(section_label("Slow zoom"));
    column.child(render_zoom_section(view, *m, cx));
    for (S s : {S::X, S::Y, S::Scale, S::Rotation, S::Opacity})
        column.child(slider_row(view, s, clip, cx));
    // The blend row is offered only with a video track below this clip, as blending needs a
    // picture underneath to mix with.
    if (view.project.has_video_track_below(clip.id())) blend_row(column, clip, cx);
    column.child(animate_section(clip, view.playhead, cx));
    transition_in_row(column, clip, cx);
    column.child(section_label("Crop"));
    for (S s : {S::CropLeft, S::CropRight, S::CropTop, S::CropBottom})
        column.child(slider_row(view, s, clip, cx));
    append_mask_section(view, column, clip, cx);
    append_effects_section(view, column, clip, cx);
    column.child(section_label("Keyframe graph"));
    column.child(key_graph_section(view, clip, cx));
    column.child(section_label("Steady & follow"));
    ui::Box steady = chip_row();
    // The returned list lives until the loop ends, so each box can be moved out of it into the
    // row.
    for (ui::Box& b : render_steady_controls(view, cx)) steady.child(std::move(b));
    column.child(std::move(steady));
    column.child(ui::div().row().child(render_follow_controls(view, cx)));
    // The panel may come back empty, so the heading is added only together with it; otherwise a
    // title would stand over nothing.
    if (auto framing = render_tool_panel(view, ContextTool::Framing, cx)) {
        column.child(section_label("Fill a tall frame"));
        column.child(std::move(*framing));
    }
}

}  // namespace tavelin::app
