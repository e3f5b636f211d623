// The zoom section: a slow zoom in or out over the whole clip at a chosen strength, a zoom on
// a spot drawn on the preview, and taking every zoom off again.
#include <cmath>

#include "brevel/click_notify.h"
#include "brevel/stage.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/core/motion/motion_presets.h"
#include "tools/tool_panel.h"

namespace tavelin::app {

namespace {

// A choice in the amount row: id names its chip, and amount is the value stored on the stage and
// handed to set_motion_zoom.
struct Strength {
    const char* id;
    const char* label;
    double amount;
};
constexpr Strength kStrengths[] = {{"zoom-strength-gentle", "Gentle", 1.1},
                                   {"zoom-strength-normal", "Normal", 1.2},
                                   {"zoom-strength-strong", "Strong", 1.4}};

// The in preset as zoom kinds: 1 in, 2 out, 0 anything else.
std::uint8_t slow_zoom_kind(const core::Clip& clip) {
    // Every preset other than the two zooms gives 0, which callers treat as no slow zoom to show,
    // rescale or remove.
    switch (core::in_preset_kind(clip)) {
        case core::MotionPreset::ZoomIn:
            return 1;
        case core::MotionPreset::ZoomOut:
            return 2;
        default:
            return 0;
    }
}

}  // namespace

ui::Box zoom_choice_row(const std::string& id, const char* icon, std::string label,
                        const char* help, bool selected) {
    ui::Box row = tool_chip(id, "", selected);
    row.row().items(ui::Align::Center).gap(ui::px(8));
    row.child(ui::icon(icon, 14, 14).color(rgb(selected ? palette::accent : palette::text_dim)));
    row.child(ui::text(std::move(label)));
    attach_tip(row, key_label(help));
    return row;
}

ui::Box render_zoom_section(Brevel& view, const core::MediaClip& clip, ui::Ctx<Brevel>& cx) {
    const core::Clip whole(clip);
    const std::uint8_t kind = slow_zoom_kind(whole);
    ui::Box out = ui::div().col().gap(ui::px(6));
    ui::Box in =
        zoom_choice_row("zoom-slow-in", "zoomin", "Slow zoom in",
                        "Moves slowly closer to the picture over the whole clip.", kind == 1);
    in.on_click(on_click_notify(cx, [](Brevel& v) { set_slow_zoom(v, true); }));
    out.child(std::move(in));
    ui::Box back =
        zoom_choice_row("zoom-slow-out", "zoomout", "Slow zoom out",
                        "Starts close and slowly moves back over the whole clip.", kind == 2);
    back.on_click(on_click_notify(cx, [](Brevel& v) { set_slow_zoom(v, false); }));
    out.child(std::move(back));
    const bool armed = view.stage->zoom_box_mode == ZoomBoxMode::NewZoom;
    // An absent list and an empty one both mean that the clip has no zoom on a spot.
    const bool zooms = clip.focus_zooms && !clip.focus_zooms->empty();
    // The row is lit while the next drag is awaited and also once the clip has a spot zoom; only
    // the first case changes its label.
    ui::Box spot = zoom_choice_row(
        "zoom-spot", "fit", armed ? "Drag a box on the preview\u2026" : "Zoom on a spot",
        "Drag a box over what to zoom into: the picture eases in there at the playhead, holds "
        "for 2 seconds, and eases back out.",
        armed || zooms);
    spot.on_click(on_click_notify(cx, [](Brevel& v) { arm_zoom_box(v); }));
    out.child(std::move(spot));

    out.child(effects_panel_caption("Slow zoom amount"));
    ui::Box strengths = chip_row();
    for (const Strength& s : kStrengths) {
        // Amounts are doubles, so they are compared with a tolerance far below the 0.1 between the
        // closest choices. At 1.2 only Normal is lit; a stored amount off the list lights none.
        ui::Box chip =
            tool_chip(s.id, s.label, std::abs(view.stage->slow_zoom_amount - s.amount) < 0.000001);
        // The amount is copied because the click comes after this loop has ended.
        chip.on_click(on_click_notify(
            cx, [amount = s.amount](Brevel& v) { set_slow_zoom_amount(v, amount); }));
        strengths.child(std::move(chip));
    }
    out.child(std::move(strengths));
    ui::Box remove = tool_chip("zoom-remove", "Remove zoom", false);
    attach_tip(remove, key_label("Take the slow zoom and any zoom on a spot off this clip."));
    remove.on_click(on_click_notify(cx, [](Brevel& v) { remove_clip_zoom(v); }));
    out.child(std::move(remove));
    return out;
}

void set_slow_zoom(Brevel& view, bool zoom_in) {
    const double amount = view.stage->slow_zoom_amount;
    change_selected_clips(view, ClipTest::Visual, [&](core::Project&, core::Clip& clip) {
        core::set_motion_zoom(clip, zoom_in, amount);
    });
}

void set_slow_zoom_amount(Brevel& view, double amount) {
    // Stored before any clip is touched, so it also serves later calls of set_slow_zoom when no
    // selected clip has a slow zoom yet.
    view.stage->slow_zoom_amount = amount;
    change_selected_clips(view, ClipTest::Media, [&](core::Project&, core::Clip& clip) {
        const std::uint8_t kind = slow_zoom_kind(clip);
        // Rescaling keeps the direction: a clip of kind 2 passes false and goes on zooming out,
        // while a clip of kind 0 is left alone.
        if (kind != 0) core::set_motion_zoom(clip, kind == 1, amount);
    });
}

void remove_clip_zoom(Brevel& view) {
    change_selected_clips(view, ClipTest::Media, [&](core::Project& p, core::Clip& clip) {
        // The ids are gathered first, so that the removals below do not run while the clip's own
        // list is being walked.
        std::vector<std::string> ids;
        if (const auto& zooms = clip.as<core::MediaClip>()->focus_zooms)
            for (const core::FocusZoom& z : *zooms) ids.push_back(z.id);
        const std::string id = clip.id();
        for (const std::string& z : ids) p.remove_focus_zoom(id, z);
        // The clip is looked up again by id after the removals. The in preset is cleared only when
        // it is one of the zooms, so another kind of in preset stays.
        if (slow_zoom_kind(p.clips.at(id)) != 0)
            core::refresh_motion_preset(p.clips.at(id), core::MotionPreset::None);
    });
}

void add_zoom_section(ui::Box& panel, Brevel& view, const ToolClip& tool, ui::Ctx<Brevel>& cx) {
    panel.child(render_zoom_section(view, tool.clip, cx));
}

}  // namespace tavelin::app
