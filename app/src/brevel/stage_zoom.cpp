// The zoom tool: drawing a zoom box on the stage and the controls of the focus zoom picked on
// a clip face. Each control runs one edit.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "brevel/brevel.h"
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

void Brevel::arm_zoom_box() {
    if (!selected_clip_time_at_playhead()) return;
    stop_for_zoom_box(*this);
    zoom_box_mode = ZoomBoxMode::NewZoom;
    zoom_redraw_id.clear();
    zoom_box_dragging = false;
}

void Brevel::redraw_selected_zoom() {
    auto found = find_selected_focus_zoom();
    if (!found) return;
    stop_for_zoom_box(*this);
    zoom_box_mode = ZoomBoxMode::Redraw;
    zoom_redraw_id = found->second.id;
    zoom_box_dragging = false;
}

std::optional<std::pair<core::MediaClip, core::FocusZoom>> Brevel::find_selected_focus_zoom()
    const {
    if (!selected_focus_zoom || !selected_clip || *selected_clip != selected_focus_zoom->first)
        return std::nullopt;
    auto it = project.clips.find(*selected_clip);
    if (it == project.clips.end()) return std::nullopt;
    const core::MediaClip* m = it->second.as<core::MediaClip>();
    if (!m || !m->focus_zooms) return std::nullopt;
    for (const core::FocusZoom& z : *m->focus_zooms)
        if (z.id == selected_focus_zoom->second) return std::pair{*m, z};
    return std::nullopt;
}

void Brevel::change_focus_zoom_amount(double delta) {
    auto found = find_selected_focus_zoom();
    if (!found) return;
    const double target = stepped_zoom_factor(core::focus_zoom_factor(found->second), delta);
    const auto [clip_id, zoom_id] = *selected_focus_zoom;
    edit([&](core::Project& p) { p.set_focus_zoom_amount(clip_id, zoom_id, target); });
}

void Brevel::set_selected_zoom_ease(std::uint8_t ease) {
    if (!selected_focus_zoom || ease > 2) return;
    const auto [clip_id, zoom_id] = *selected_focus_zoom;
    edit([&](core::Project& p) {
        p.set_focus_zoom_ease(clip_id, zoom_id, static_cast<core::ZoomEase>(ease));
    });
}

bool Brevel::remove_selected_focus_zoom() {
    if (!selected_focus_zoom || !find_selected_focus_zoom()) return false;
    const auto [clip_id, zoom_id] = *selected_focus_zoom;
    edit([&](core::Project& p) { p.remove_focus_zoom(clip_id, zoom_id); });
    selected_focus_zoom.reset();
    return true;
}

Box Brevel::render_zoom_tool(ui::Ctx<Brevel>& cx) {
    Box row = div();
    row.row().items(ui::Align::Center).gap(px(4));
    const bool armed = zoom_box_mode == ZoomBoxMode::NewZoom;
    Box here = option_chip("zoom-here", armed ? "Drag a box on the preview\u2026" : "Zoom here", armed);
    here.on_click(cx.listener<ui::ClickEvent>([](Brevel& b, const ui::ClickEvent&, ui::Window&,
                                                 ui::Ctx<Brevel>& lcx) {
        if (b.zoom_box_mode == ZoomBoxMode::Off) {
            b.arm_zoom_box();
        } else {
            b.zoom_box_mode = ZoomBoxMode::Off;
            b.zoom_redraw_id.clear();
        }
        lcx.notify();
    }));
    row.child(std::move(here));

    auto found = find_selected_focus_zoom();
    if (!found) return row;
    row.child(div().w(px(1)).h(px(24)).m(ui::Edges<ui::Len>{px(0), px(4), px(0), px(4)})
                  .bg(rgb(palette::border)));
    row.child(div().text_size(12).text_color(rgb(palette::text_muted)).child(ui::text("Selected zoom")));
    auto chip_with = [&](const char* id, std::string label, bool chosen, auto action) {
        Box c = option_chip(id, std::move(label), chosen);
        c.on_click(cx.listener<ui::ClickEvent>(
            [action](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                action(b);
                lcx.notify();
            }));
        return c;
    };
    row.child(chip_with("zoom-less", "\u2212", false, [](Brevel& b) { b.change_focus_zoom_amount(-0.25); }));
    Box amount = div();
    amount.id("zoom-amount").text_size(12);
    qa_tag(amount, "zoom-amount");
    amount.child(ui::text(factor_label(core::focus_zoom_factor(found->second))));
    row.child(std::move(amount));
    row.child(chip_with("zoom-more", "+", false, [](Brevel& b) { b.change_focus_zoom_amount(0.25); }));
    row.child(chip_with("zoom-redraw", "Redraw box", zoom_box_mode == ZoomBoxMode::Redraw,
                        [](Brevel& b) { b.redraw_selected_zoom(); }));
    const auto ease = static_cast<std::uint8_t>(found->second.ease);
    row.child(chip_with("zoom-gentle", "Gentle", ease == 0, [](Brevel& b) { b.set_selected_zoom_ease(0); }));
    row.child(chip_with("zoom-normal", "Normal", ease == 1, [](Brevel& b) { b.set_selected_zoom_ease(1); }));
    row.child(chip_with("zoom-snappy", "Snappy", ease == 2, [](Brevel& b) { b.set_selected_zoom_ease(2); }));
    row.child(chip_with("zoom-delete", "Delete zoom", false,
                        [](Brevel& b) { b.remove_selected_focus_zoom(); }));
    return row;
}

Box Brevel::render_zoom_host(ui::Ctx<Brevel>& cx) {
    constexpr std::uint8_t kZoomTool = 7;
    Box host = div();
    host.row().items(ui::Align::Center).gap(px(8));
    if (!selected_clip_time_at_playhead()) return host;
    Box open = option_chip("ctx-zoom", "Zoom", context_tool == kZoomTool);
    open.on_click(cx.listener<ui::ClickEvent>(
        [](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            b.select_tool(kZoomTool);
            lcx.notify();
        }));
    host.child(std::move(open));
    if (context_tool == kZoomTool) host.child(render_zoom_tool(cx));
    return host;
}

}  // namespace tavelin::app
