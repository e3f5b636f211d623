// The zoom tool: drawing a zoom box on the stage and the controls of the focus zoom picked on
// a clip face. Each control runs one edit.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "brevel/bar_handlers.h"
#include "brevel/stage.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/theme.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;

void stop_for_zoom_box(Brevel& b) {
    b.play_speed = 1.0;
    b.stop_playback();
}

// 2 shows as 2×, 2.25 as 2.25×, 1.5 as 1.50×.
std::string factor_label(double f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", f);
    std::string s = buf;
    if (s.ends_with(".00")) s.resize(s.size() - 3);
    return s + "\u00d7";
}

}  // namespace

double stepped_zoom_factor(double factor, double delta) {
    return std::round((factor + delta) * 4.0) * 0.25;
}

void arm_zoom_box(Brevel& b) {
    if (!b.selected_clip_time_at_playhead()) return;
    stop_for_zoom_box(b);
    StageState& st = stage_state(b);
    st.zoom_box_mode = ZoomBoxMode::NewZoom;
    st.zoom_redraw_id.clear();
    st.zoom_box_dragging = false;
}

void redraw_selected_zoom(Brevel& b) {
    auto found = find_selected_focus_zoom(b);
    if (!found) return;
    stop_for_zoom_box(b);
    StageState& st = stage_state(b);
    st.zoom_box_mode = ZoomBoxMode::Redraw;
    st.zoom_redraw_id = found->second.id;
    st.zoom_box_dragging = false;
}

std::optional<std::pair<core::MediaClip, core::FocusZoom>> find_selected_focus_zoom(
    const Brevel& b) {
    const auto& selected_focus_zoom = b.selected_focus_zoom;
    if (!selected_focus_zoom || !b.selected_clip || *b.selected_clip != selected_focus_zoom->first)
        return std::nullopt;
    auto it = b.project.clips.find(*b.selected_clip);
    if (it == b.project.clips.end()) return std::nullopt;
    const core::MediaClip* m = it->second.as<core::MediaClip>();
    if (!m || !m->focus_zooms) return std::nullopt;
    for (const core::FocusZoom& z : *m->focus_zooms)
        if (z.id == selected_focus_zoom->second) return std::pair{*m, z};
    return std::nullopt;
}

void change_focus_zoom_amount(Brevel& b, double delta) {
    auto found = find_selected_focus_zoom(b);
    if (!found) return;
    const double target = stepped_zoom_factor(core::focus_zoom_factor(found->second), delta);
    const auto [clip_id, zoom_id] = *b.selected_focus_zoom;
    b.edit([&](core::Project& p) { p.set_focus_zoom_amount(clip_id, zoom_id, target); });
}

void set_selected_zoom_ease(Brevel& b, std::uint8_t ease) {
    if (!b.selected_focus_zoom || ease > 2) return;
    const auto [clip_id, zoom_id] = *b.selected_focus_zoom;
    b.edit([&](core::Project& p) {
        p.set_focus_zoom_ease(clip_id, zoom_id, static_cast<core::ZoomEase>(ease));
    });
}

bool remove_selected_focus_zoom(Brevel& b) {
    if (!b.selected_focus_zoom || !find_selected_focus_zoom(b)) return false;
    const auto [clip_id, zoom_id] = *b.selected_focus_zoom;
    b.edit([&](core::Project& p) { p.remove_focus_zoom(clip_id, zoom_id); });
    b.selected_focus_zoom.reset();
    return true;
}

Box render_zoom_tool(Brevel& b, ui::Ctx<Brevel>& cx) {
    const StageState& st = stage_state(b);
    Box row = div();
    row.row().items(ui::Align::Center).gap(px(4));
    const bool armed = st.zoom_box_mode == ZoomBoxMode::NewZoom;
    Box here = option_chip("zoom-here", armed ? "Drag a box on the preview\u2026" : "Zoom here", armed);
    here.on_click(cx.listener<ui::ClickEvent>([](Brevel& b, const ui::ClickEvent&, ui::Window&,
                                                 ui::Ctx<Brevel>& lcx) {
        StageState& s = stage_state(b);
        if (s.zoom_box_mode == ZoomBoxMode::Off) {
            arm_zoom_box(b);
        } else {
            s.zoom_box_mode = ZoomBoxMode::Off;
            s.zoom_redraw_id.clear();
        }
        lcx.notify();
    }));
    row.child(std::move(here));

    auto found = find_selected_focus_zoom(b);
    if (!found) return row;
    row.child(div().w(px(1)).h(px(24)).m(ui::Edges<ui::Len>{px(0), px(4), px(0), px(4)})
                  .bg(rgb(palette::border)));
    row.child(div().text_size(12).text_color(rgb(palette::text_muted)).child(ui::text("Selected zoom")));
    auto chip_with = [&](const char* id, std::string label, bool chosen, auto action) {
        Box c = option_chip(id, std::move(label), chosen);
        c.on_click(cx.listener<ui::ClickEvent>(
            [action](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                action(v);
                lcx.notify();
            }));
        return c;
    };
    row.child(chip_with("zoom-less", "\u2212", false, [](Brevel& v) { change_focus_zoom_amount(v, -0.25); }));
    Box amount = div();
    amount.id("zoom-amount").text_size(12);
    qa_tag(amount, "zoom-amount");
    amount.child(ui::text(factor_label(core::focus_zoom_factor(found->second))));
    row.child(std::move(amount));
    row.child(chip_with("zoom-more", "+", false, [](Brevel& v) { change_focus_zoom_amount(v, 0.25); }));
    row.child(chip_with("zoom-redraw", "Redraw box", st.zoom_box_mode == ZoomBoxMode::Redraw,
                        [](Brevel& v) { redraw_selected_zoom(v); }));
    const auto ease = static_cast<std::uint8_t>(found->second.ease);
    row.child(chip_with("zoom-gentle", "Gentle", ease == 0, [](Brevel& v) { set_selected_zoom_ease(v, 0); }));
    row.child(chip_with("zoom-normal", "Normal", ease == 1, [](Brevel& v) { set_selected_zoom_ease(v, 1); }));
    row.child(chip_with("zoom-snappy", "Snappy", ease == 2, [](Brevel& v) { set_selected_zoom_ease(v, 2); }));
    row.child(chip_with("zoom-follow", "Follow the mouse", found->second.follow,
                        [](Brevel& v) { toggle_selected_zoom_follow(v); }));
    row.child(chip_with("zoom-delete", "Delete zoom", false,
                        [](Brevel& v) { remove_selected_focus_zoom(v); }));
    return row;
}

}  // namespace tavelin::app
