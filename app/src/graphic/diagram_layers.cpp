/*
 * Works out which title layers of a diagram clip show at time t, counted from the clip's start.
 * Each call reads the diagram from the clip's style, asks for the tall or wide layout and builds
 * the layers afresh, so no state is kept between frames. Paper comes first in the result, then
 * arrows with their labels, then boxes. The smaller functions also serve the code that splits a
 * diagram into clips.
 */
#include "graphic/diagram_layers.h"

#include <algorithm>
#include <cmath>

#include "tavelin/core/records/diagram.h"
#include "tavelin/core/utf8.h"

namespace tavelin::app {

TitleLayer diagram_base_layer(const std::string& clip_id) {
    TitleLayer l;
    l.clip_id = clip_id;
    l.style = core::default_text_style();
    l.style.outline = false;
    return l;
}

TitleLayer diagram_box_layer(const core::Diagram& diagram, const DiagramBox& box,
                             const std::string& clip_id) {
    TitleLayer l = diagram_base_layer(clip_id);
    if (const auto* i = std::get_if<std::size_t>(&box.text)) {
        // An index past the diagram's texts leaves the box without words, but the box is still
        // made.
        if (*i < diagram.texts.size()) l.text = diagram.texts[*i];
    } else {
        l.text = std::get<std::string>(box.text);
    }
    // The colour index must lie within the palette: the layouts use 0 to 5, so a palette needs at
    // least six colours.
    const std::string_view fill = core::diagram_palette(diagram.palette).colours[box.colour];
    l.style.color = std::string(core::diagram_box_text_color(fill));
    l.style.background = std::string(fill);
    l.style.size = box.text_size;
    l.style.box_min = box.min_width;
    l.style.shape = box.shape;
    l.x = box.x;
    l.y = box.y;
    return l;
}

bool has_nonblank_text(const std::vector<std::string>& texts,
                       const std::vector<std::string>& labels) {
    auto blank = [](const std::string& t) {
        for (std::size_t at = 0; at < t.size();) {
            const core::Utf8Step s = core::utf8_step(t, at);
            // Bytes that don't decode to a complete character count as content, so broken text is
            // not taken for blank.
            if (!(s.kind == core::Utf8Step::Kind::Complete && core::is_white_space(s.code_point)))
                return false;
            // Moving on by at least one byte makes sure the loop ends.
            at += std::max<std::size_t>(s.length, 1);
        }
        return true;
    };
    return !std::all_of(texts.begin(), texts.end(), blank) ||
           !std::all_of(labels.begin(), labels.end(), blank);
}

std::optional<std::string> diagram_arrow_label(const core::Diagram& diagram,
                                               const DiagramArrow& arrow) {
    if (!arrow.label || *arrow.label >= diagram.labels.size()) return std::nullopt;
    const std::string& label = diagram.labels[*arrow.label];
    if (!has_nonblank_text({}, {label})) return std::nullopt;
    return label;
}

DiagramPoint diagram_label_place(const ConnectorEnds& e) {
    const float mx = (e.sx + e.ex) / 2, my = (e.sy + e.ey) / 2;
    // Ends less than 0.02 apart in height count as level. From 0.3, 0.5 to 0.4, 0.5 the label
    // lands at 0.35, 0.455.
    if (std::abs(e.ey - e.sy) < 0.02f) return {mx, my - 0.045f};
    return {mx + 0.08f, my};
}

std::vector<TitleLayer> diagram_layers_at(const core::TextClip& clip, const core::Aspect& aspect,
                                          double t) {
    const auto diagram = core::diagram_of_style(clip.style);
    if (!diagram) return {};
    const auto [W, H] = aspect.frame_size();
    const bool tall = H >= W;
    const DiagramLayout layout = layout_diagram(diagram->kind, tall);
    const std::string ink(core::diagram_ink_color(diagram->paper));
    // Stays 1 until 0.3 s before the end, then falls to 0: a 5 s clip at 4.85 s gives 0.5.
    const float fade = float(std::clamp((clip.duration - t) / 0.3, 0.0, 1.0));

    std::vector<TitleLayer> out;
    if (diagram->paper) {
        TitleLayer paper = diagram_base_layer(clip.id);
        paper.style.paper = true;
        // Paper fades in over a quarter of a second. Taking the smaller value lets a very short
        // clip begin its fade out before the fade in is done.
        paper.opacity = std::min(float(std::clamp(4.0 * t, 0.0, 1.0)), fade);
        out.push_back(std::move(paper));
    }
    for (std::size_t i = 0; i < layout.arrows.size(); ++i) {
        const DiagramArrow& arrow = layout.arrows[i];
        const double appear = diagram_appear_time(layout, false, i);
        // The 0.45 s match the step in diagram_appear_time, so an arrow is fully drawn when the
        // next part in the order starts.
        const float p = float(std::clamp((t - appear) / 0.45, 0.0, 1.0));
        if (p <= 0) continue;
        const auto ends = diagram_connector_ends(layout.boxes, arrow, tall, float(W), float(H));
        if (!ends) continue;
        TitleLayer line = diagram_base_layer(clip.id);
        line.style.color = ink;
        line.style.line = core::LineShape{ends->ex - ends->sx, ends->ey - ends->sy, arrow.bend,
                                          arrow.dashed, arrow.head};
        line.x = ends->sx;
        line.y = ends->sy;
        // The arrow comes in by being drawn along its length, so its opacity carries just the
        // closing fade; its label fades in by p instead.
        line.accent_reveal = p;
        line.opacity = fade;
        out.push_back(std::move(line));
        if (auto label = diagram_arrow_label(*diagram, arrow)) {
            TitleLayer l = diagram_base_layer(clip.id);
            l.text = std::move(*label);
            l.style.font = "inter";
            l.style.color = ink;
            l.style.size = tall ? 0.02f : 0.034f;
            l.style.outline = !diagram->paper;
            const DiagramPoint at = diagram_label_place(*ends);
            l.x = at.x;
            l.y = at.y;
            l.opacity = std::min(p, fade);
            out.push_back(std::move(l));
        }
    }
    for (std::size_t i = 0; i < layout.boxes.size(); ++i) {
        const double appear = diagram_appear_time(layout, true, i);
        const float p = float(std::clamp((t - appear) / 0.35, 0.0, 1.0));
        if (p <= 0) continue;
        const float e = 1 - (1 - p) * (1 - p);
        TitleLayer box = diagram_box_layer(*diagram, layout.boxes[i], clip.id);
        box.opacity = std::min(e, fade);
        // The sine term swells the box in mid-move and vanishes at the end. At p = 0.5, e is 0.75
        // and the scale 0.98; at p = 0.8 it is about 1.03, and it settles at 1.
        box.scale = 0.6f + 0.4f * e + 0.08f * std::sin(float(M_PI) * p);
        out.push_back(std::move(box));
    }
    return out;
}

}  // namespace tavelin::app
