// The camera bubble commands and the Camera bubble panel. The bubble is stored and the clip
// placed by it in the same step, so its picture follows at once.
#include "tools/bubble_tool.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "brevel/brevel.h"
#include "brevel/click_notify.h"
#include "qa/qa_registry.h"
#include "shell/theme.h"
#include "tavelin/core/motion/bubble.h"
#include "tools/tool_panel.h"

namespace tavelin::app {

namespace {

using Shape = core::Bubble::Shape;
using Size = core::Bubble::Size;
using Corner = core::Bubble::Corner;

// The shared path of the setters: copy the selected clip's bubble, let `change` alter the copy,
// then write it back in a single view.edit(). Fields that `change` doesn't touch keep their
// values, and without a selected bubble no edit is made.
template <class F>
void change_bubble(Brevel& view, F change) {
    auto found = selected_bubble(view);
    if (!found) return;
    core::Bubble bubble = found->second;
    change(bubble);
    view.edit(
        [&](core::Project& p) { (void)core::apply_bubble_on_any_track(p, found->first, bubble); });
}

}  // namespace

// Empty when nothing is selected, the id is no longer in the project, the clip isn't a media clip
// or its bubble can't be read. The id and bubble are returned as copies, so changing them doesn't
// alter the project.
std::optional<std::pair<std::string, core::Bubble>> selected_bubble(const Brevel& view) {
    if (!view.selected_clip) return std::nullopt;
    auto it = view.project.clips.find(*view.selected_clip);
    if (it == view.project.clips.end() || !it->second.as<core::MediaClip>()) return std::nullopt;
    auto bubble = core::read_bubble(it->second);
    if (!bubble) return std::nullopt;
    return std::make_pair(it->first, *bubble);
}

// Rounds the sum to the nearest twentieth, then clamps. From 1.23 a step of 0.1 gives 1.33, which
// times 20 is 26.6, rounds to 27 and becomes 1.35. From 2.95 the same step gives 3.05 and is held
// at 3.
double bubble_zoom_after(double zoom, double step) {
    return std::clamp(std::round((zoom + step) * 20.0) / 20.0, 1.0, 3.0);
}

// Steps are subtracted: a step of 0.25 to the right takes pan x from 0 to -0.25. Past the end it
// stays put, so 0.9 with a step of -0.25 gives 1, not 1.15.
std::array<double, 2> bubble_pan_after(std::array<double, 2> pan, double step_x, double step_y) {
    return {std::clamp(pan[0] - step_x, -1.0, 1.0), std::clamp(pan[1] - step_y, -1.0, 1.0)};
}

std::string bubble_zoom_text(double zoom) {
    char text[32];
    // Rounded before printing so that halves go up: 1.25 shows as 1.3, where the format alone
    // could give 1.2.
    std::snprintf(text, sizeof text, "%.1f\u00d7", std::round(zoom * 10.0) / 10.0);
    return text;
}

void set_bubble_shape(Brevel& view, Shape shape) {
    change_bubble(view, [&](core::Bubble& b) { b.shape = shape; });
}

void set_bubble_size(Brevel& view, Size size) {
    change_bubble(view, [&](core::Bubble& b) { b.size = size; });
}

void set_bubble_corner(Brevel& view, Corner corner) {
    change_bubble(view, [&](core::Bubble& b) {
        b.corner = corner;
        // While `at` holds a value, the panel marks no corner chip, so a chosen corner would not
        // show as chosen without this.
        b.at.reset();
    });
}

void set_bubble_pan(Brevel& view, double step_x, double step_y) {
    change_bubble(view, [&](core::Bubble& b) { b.pan = bubble_pan_after(b.pan, step_x, step_y); });
}

void zoom_bubble_picture(Brevel& view, double step) {
    change_bubble(view, [&](core::Bubble& b) { b.zoom = bubble_zoom_after(b.zoom, step); });
}

// Puts back only the zoom and pan; shape, size and place are kept.
void reset_bubble_framing(Brevel& view) {
    change_bubble(view, [](core::Bubble& b) {
        b.zoom = 1.0;
        b.pan = {0.0, 0.0};
    });
}

// Adds nothing without a selected bubble. Chips are marked from the bubble read here, but their
// handlers carry only plain values and go through the setters, which look up the selection again
// at the time of the click. No handler may capture `b`, which points into the local `found`.
void add_bubble_section(ui::Box& panel, Brevel& view, ui::Ctx<Brevel>& cx) {
    const auto found = selected_bubble(view);
    if (!found) return;
    const core::Bubble& b = found->second;
    struct ShapeChoice {
        const char* name;
        const char* label;
        Shape shape;
    };
    panel.child(effects_panel_caption("Shape"));
    ui::Box shapes = tool_chip_row(true);
    for (const ShapeChoice& s : {ShapeChoice{"circle", "Circle", Shape::Circle},
                                 ShapeChoice{"rounded", "Rounded square", Shape::Rounded},
                                 ShapeChoice{"off", "Off (full frame)", Shape::Off}}) {
        ui::Box chip =
            tool_chip(std::string("bubble-shape-") + s.name, s.label, b.shape == s.shape);
        // The choice is copied into the handler because the list being looped over is gone once
        // the row is built.
        chip.on_click(
            on_click_notify(cx, [v = s.shape](Brevel& view) { set_bubble_shape(view, v); }));
        shapes.child(std::move(chip));
    }
    panel.child(std::move(shapes));
    // With the shape off, only the shape row is shown; picking another shape brings the rest back.
    if (b.shape == Shape::Off) return;

    panel.child(effects_panel_divider());
    panel.child(effects_panel_caption("Size"));
    ui::Box sizes = tool_chip_row(true);
    // The name serves as both the label and the end of the id, as in "bubble-size-S", so changing
    // one changes the other.
    for (const auto& [name, size] :
         {std::pair{"S", Size::S}, std::pair{"M", Size::M}, std::pair{"L", Size::L}}) {
        ui::Box chip = tool_chip(std::string("bubble-size-") + name, name, b.size == size);
        chip.on_click(on_click_notify(cx, [v = size](Brevel& view) { set_bubble_size(view, v); }));
        sizes.child(std::move(chip));
    }
    panel.child(std::move(sizes));

    panel.child(effects_panel_divider());
    panel.child(effects_panel_caption("Corner"));
    struct CornerChoice {
        const char* name;
        const char* label;
        Corner corner;
    };
    ui::Box corners = tool_chip_row(true);
    for (const CornerChoice& c :
         {CornerChoice{"topleft", "Top left", Corner::TopLeft},
          CornerChoice{"topright", "Top right", Corner::TopRight},
          CornerChoice{"bottomleft", "Bottom left", Corner::BottomLeft},
          CornerChoice{"bottomright", "Bottom right", Corner::BottomRight}}) {
        // A bubble with a place of its own marks no corner, even though `corner` still holds a
        // value.
        ui::Box chip = tool_chip(std::string("bubble-corner-") + c.name, c.label,
                                 !b.at && b.corner == c.corner);
        chip.on_click(
            on_click_notify(cx, [v = c.corner](Brevel& view) { set_bubble_corner(view, v); }));
        corners.child(std::move(chip));
    }
    panel.child(std::move(corners));

    panel.child(effects_panel_divider());
    panel.child(effects_panel_caption("Picture"));
    ui::Box picture = tool_chip_row(true);
    ui::Box out = tool_chip("bubble-zoom-out", "\u2212", false);
    // A click moves the zoom by two grid cells of 0.05. The chips stay clickable at the ends,
    // where the clamp in bubble_zoom_after() holds the value.
    out.on_click(on_click_notify(cx, [](Brevel& v) { zoom_bubble_picture(v, -0.1); }));
    picture.child(std::move(out));
    picture.child(qa_tag(ui::div().text_size(12).child(ui::text(bubble_zoom_text(b.zoom))),
                         "bubble-zoom-amount"));
    ui::Box in = tool_chip("bubble-zoom-in", "+", false);
    in.on_click(on_click_notify(cx, [](Brevel& v) { zoom_bubble_picture(v, 0.1); }));
    picture.child(std::move(in));
    struct Pan {
        const char* name;
        const char* glyph;
        double x, y;
    };
    // The steps name the arrow's direction, with right and down positive, and the sign is turned
    // in bubble_pan_after(). Four clicks on one arrow go from the middle to the limit, as 4 × 0.25
    // = 1.
    for (const Pan& p : {Pan{"left", "\u2190", -0.25, 0}, Pan{"right", "\u2192", 0.25, 0},
                         Pan{"up", "\u2191", 0, -0.25}, Pan{"down", "\u2193", 0, 0.25}}) {
        ui::Box chip = tool_chip(std::string("bubble-pan-") + p.name, p.glyph, false);
        chip.on_click(on_click_notify(cx, [p](Brevel& v) { set_bubble_pan(v, p.x, p.y); }));
        picture.child(std::move(chip));
    }
    ui::Box reset = tool_chip("bubble-frame-reset", "Reset", false);
    reset.on_click(on_click_notify(cx, [](Brevel& v) { reset_bubble_framing(v); }));
    picture.child(std::move(reset));
    panel.child(std::move(picture));
    panel.child(qa_tag(ui::div()
                           .text_size(11.5f)
                           .text_color(rgb(palette::text_dim))
                           .child(ui::text("or drag it on the preview")),
                       "bubble-hint"));
}

}  // namespace tavelin::app
