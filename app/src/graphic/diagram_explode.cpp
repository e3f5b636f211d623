/*
 * Breaks a diagram kind into separate pieces and gives their clips a common end.
 * explode_diagram_clips takes geometry, words and appear times from the helpers that
 * diagram_layers_at uses too, so the pieces sit where the whole diagram would show them. It
 * returns the paper first, then each arrow followed by its label, then the boxes.
 * time_exploded_parts inserts through the caller's function and afterwards corrects the durations
 * in the project.
 */
#include "graphic/diagram_explode.h"

#include <algorithm>
#include <cmath>

#include "graphic/diagram_layers.h"
#include "tavelin/core/records/diagram.h"
#include "text/text_renderer.h"

namespace tavelin::app {

std::vector<DiagramPiece> explode_diagram_clips(core::DiagramKind kind, const core::Aspect& aspect,
                                                const TextRenderer& renderer) {
    const core::Diagram diagram = core::diagram_default_texts(kind);
    const auto [W, H] = aspect.frame_size();
    const bool tall = H >= W;
    // Boxes are measured at half the frame size: 1080 becomes 540, and a side of 5 or less becomes
    // 2.
    auto half = [](std::uint32_t side) { return side / 2 < 3 ? 2u : side / 2; };
    const float mw = float(half(W)), mh = float(half(H));
    const DiagramLayout layout = layout_diagram(kind, tall);
    const std::string ink(core::diagram_ink_color(diagram.paper));
    core::TextStyle base = core::default_text_style();
    base.outline = false;

    std::vector<DiagramPiece> out;
    if (diagram.paper) {
        DiagramPiece paper{"", base, 0.0, 0.5f, 0.5f};
        paper.style.paper = true;
        paper.style.anim_in = core::Anim::Fade;
        paper.style.anim_out = core::Anim::Fade;
        out.push_back(std::move(paper));
    }
    for (std::size_t i = 0; i < layout.arrows.size(); ++i) {
        const DiagramArrow& arrow = layout.arrows[i];
        const auto ends = diagram_connector_ends(layout.boxes, arrow, tall, float(W), float(H));
        // Ends that lie too close leave no line to draw; the arrow's label is dropped with it.
        if (!ends) continue;
        const double delay = diagram_appear_time(layout, false, i);
        DiagramPiece line{"", base, delay, ends->sx, ends->sy};
        line.style.color = ink;
        line.style.anim_in = core::Anim::Draw;
        line.style.anim_out = core::Anim::Fade;
        core::Graphic g;
        g.kind = core::GKind::Line;
        g.fill.reset();
        g.stroke = ink;
        // The line is stored as an offset from the piece's own position, which is the arrow's
        // start.
        g.dx = ends->ex - ends->sx;
        g.dy = ends->ey - ends->sy;
        g.bend = arrow.bend;
        g.dashed = arrow.dashed;
        g.head_end = arrow.head;
        g.thick = 0.006f;
        line.style.graphic = g;
        out.push_back(std::move(line));
        if (auto label = diagram_arrow_label(diagram, arrow)) {
            const DiagramPoint at = diagram_label_place(*ends);
            DiagramPiece l{std::move(*label), base, delay, at.x, at.y};
            l.style.font = "inter";
            l.style.color = ink;
            l.style.size = tall ? 0.02f : 0.034f;
            // The outline is on just where no paper lies behind the words.
            l.style.outline = !diagram.paper;
            l.style.anim_in = core::Anim::Fade;
            l.style.anim_out = core::Anim::Fade;
            out.push_back(std::move(l));
        }
    }
    for (std::size_t i = 0; i < layout.boxes.size(); ++i) {
        const DiagramBox& box = layout.boxes[i];
        // Built as for the whole diagram, so the measured size includes the same words, text size
        // and minimum width.
        const TitleLayer measured = diagram_box_layer(diagram, box, "");
        const auto size = renderer.measure_text(measured, mw, mh);
        DiagramPiece piece{measured.text, base, diagram_appear_time(layout, true, i), box.x, box.y};
        piece.style.color = measured.style.color;
        piece.style.size = box.text_size;
        piece.style.anim_in = core::Anim::Pop;
        piece.style.anim_out = core::Anim::Fade;
        core::Graphic g;
        // The colour behind the words becomes the graphic's fill; the piece's own colour stays
        // that of the words.
        g.fill = measured.style.background;
        g.stroke.reset();
        // A box that could not be measured still gets a size.
        g.w = size ? size->first : 0.2f;
        g.h = size ? size->second : 0.1f;
        // A new shape needs a case here, or the graphic keeps its default kind.
        switch (box.shape) {
            case core::BoxShape::Rounded:
                g.kind = core::GKind::Rect;
                g.round = 0.36f;
                break;
            case core::BoxShape::Pill:
                g.kind = core::GKind::Rect;
                g.round = 1.0f;
                break;
            case core::BoxShape::Circle:
                g.kind = core::GKind::Ellipse;
                g.round = 0.0f;
                break;
        }
        piece.style.graphic = g;
        out.push_back(std::move(piece));
    }
    return out;
}

void time_exploded_parts(const std::vector<double>& delays, double t0, core::Project& project,
                         const PartInserter& insert, std::vector<std::string>& out) {
    const double fps = project.settings.effective_fps();
    for (double d : delays) {
        std::string id = insert(project, t0 + d, std::max(8.0 - d, 1.0));
        // The end is the same for each part: t0 = 1.01 at 30 fps gives 9.01 * 30 = 270.3, rounded
        // to 270, so 9.0 s.
        const double end = std::round((t0 + 8.0) * fps) / fps;
        if (auto it = project.clips.find(id); it != project.clips.end()) {
            auto& base = it->second.base();
            // The start is read back from the inserted clip, so the end holds even if the inserter
            // moved the start. The lower limit covers a part that starts at or after the end.
            base.duration = std::max(end - base.start, 0.1);
        }
        // Ids keep the order of the delays, and one without a clip in the project is still added.
        out.push_back(std::move(id));
    }
}

}  // namespace tavelin::app
