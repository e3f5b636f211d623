/*
 * Holds the placement tables of the diagram kinds and works out where connectors start and end and
 * when parts appear. layout_diagram picks a kind's table, and build turns its rows into boxes,
 * arrows and an order for a tall or a wide frame. Positions are fractions of the frame, measured
 * to a box's centre. Arrows and the order refer to boxes by their place in the table, so moving a
 * row means changing both. diagram_connector_ends and diagram_appear_time then read the finished
 * layout.
 */
#include "graphic/diagram_layout.h"

#include <algorithm>
#include <cmath>

namespace tavelin::app {

namespace {

using core::BoxShape;
using core::DiagramKind;

// One box: what it shows, colour, shape, then the tall and the wide placement.
struct BoxRow {
    int text;  // index into the texts; -1..-4 the step numbers "1".."4"
    // Index into the colours of the diagram's palette.
    std::size_t colour;
    BoxShape shape;
    // Centre x and y, text size and minimum width in a tall frame; the next line has the same four
    // for a wide one.
    float tx, ty, tsize, tmin;
    float wx, wy, wsize, wmin;
};

struct ArrowRow {
    // Places in the box list of the same build call, not text indices: in Steps, 0 to 2 joins the
    // circles "1" and "2", as a pill row lies between them.
    std::size_t from, to;
    int label;  // -1 none
    // Mirrored arrows take opposite signs, as in Branch with -0.25 to the left box and 0.25 to the
    // right.
    float bend;
    bool dashed, head;
};

constexpr BoxShape R = BoxShape::Rounded, P = BoxShape::Pill, C = BoxShape::Circle;

DiagramBox box_of(const BoxRow& r, bool tall) {
    DiagramBox b;
    // The type stored in text tells the two cases apart later: a number is looked up in the
    // diagram's texts, a string is shown as it is. So -3 becomes the string "3".
    if (r.text >= 0)
        b.text = std::size_t(r.text);
    else
        b.text = std::to_string(-r.text);
    b.colour = r.colour;
    b.shape = r.shape;
    b.x = tall ? r.tx : r.wx;
    b.y = tall ? r.ty : r.wy;
    b.text_size = tall ? r.tsize : r.wsize;
    b.min_width = tall ? r.tmin : r.wmin;
    return b;
}

DiagramArrow arrow_of(const ArrowRow& r) {
    DiagramArrow a;
    // A row with -1 leaves the label unset, which diagram_arrow_label takes as no label.
    if (r.label >= 0) a.label = std::size_t(r.label);
    a.from = r.from;
    a.to = r.to;
    a.bend = r.bend;
    a.dashed = r.dashed;
    a.head = r.head;
    return a;
}

// "b0 a0 b1" and the like.
std::vector<DiagramPartRef> order_of(std::initializer_list<const char*> parts) {
    std::vector<DiagramPartRef> out;
    // The letter tells box from arrow and the digits give the place in that list: "a1" becomes
    // false and 1.
    for (const char* p : parts) out.push_back({p[0] == 'b', std::size_t(std::atoi(p + 1))});
    return out;
}

// Keeps the rows in their given order, which is what the numbers in arrows and order rely on.
DiagramLayout build(bool tall, std::initializer_list<BoxRow> boxes,
                    std::initializer_list<ArrowRow> arrows, std::vector<DiagramPartRef> order) {
    DiagramLayout l;
    for (const BoxRow& r : boxes) l.boxes.push_back(box_of(r, tall));
    for (const ArrowRow& r : arrows) l.arrows.push_back(arrow_of(r));
    l.order = std::move(order);
    return l;
}

}  // namespace

// Each kind returns from its own case; a value outside them ends in an empty layout.
DiagramLayout layout_diagram(DiagramKind kind, bool tall) {
    switch (kind) {
        // The first row reads: text 0, colour 0, rounded; tall at 0.5, 0.22 with text size 0.036
        // and minimum width 0.294; wide at 0.17, 0.5 with 0.05 and 0.119.
        case DiagramKind::Flow:
            return build(tall,
                         {{0, 0, R, 0.5f, 0.22f, 0.036f, 0.294f, 0.17f, 0.5f, 0.05f, 0.119f},
                          {1, 1, R, 0.5f, 0.5f, 0.042f, 0.42f, 0.5f, 0.5f, 0.06f, 0.17f},
                          {2, 2, R, 0.5f, 0.78f, 0.042f, 0.42f, 0.83f, 0.5f, 0.06f, 0.17f}},
                         {{0, 1, 0, 0, true, true}, {1, 2, 1, 0, true, true}},
                         order_of({"b0", "a0", "b1", "a1", "b2"}));
        case DiagramKind::Branch:
            return build(tall,
                         {{0, 1, R, 0.5f, 0.27f, 0.042f, 0.36f, 0.5f, 0.3f, 0.06f, 0.2f},
                          {1, 1, R, 0.27f, 0.66f, 0.036f, 0.36f, 0.27f, 0.7f, 0.05f, 0.2f},
                          {2, 2, R, 0.73f, 0.66f, 0.036f, 0.36f, 0.73f, 0.7f, 0.05f, 0.2f}},
                         {{0, 1, -1, -0.25f, false, true}, {0, 2, -1, 0.25f, false, true}},
                         order_of({"b0", "a0", "b1", "a1", "b2"}));
        case DiagramKind::OneToFour: {
            const std::initializer_list<BoxRow> boxes = {
                {0, 1, R, 0.5f, 0.2f, 0.042f, 0.42f, 0.5f, 0.25f, 0.06f, 0.18f},
                {1, 3, C, 0.28f, 0.5f, 0.03f, 0.36f, 0.17f, 0.68f, 0.042f, 0.15f},
                {2, 4, C, 0.72f, 0.5f, 0.03f, 0.36f, 0.39f, 0.68f, 0.042f, 0.15f},
                {3, 5, C, 0.28f, 0.78f, 0.03f, 0.36f, 0.61f, 0.68f, 0.042f, 0.15f},
                {4, 5, C, 0.72f, 0.78f, 0.03f, 0.36f, 0.83f, 0.68f, 0.042f, 0.15f}};
            // The tall frame sets the circles two by two, so the lower pair is reached from the
            // upper pair and not from the top box.
            if (tall)
                return build(true, boxes,
                             {{0, 1, -1, -0.15f, false, true},
                              {0, 2, -1, 0.15f, false, true},
                              {1, 3, -1, 0, false, true},
                              {2, 4, -1, 0, false, true}},
                             order_of({"b0", "a0", "b1", "a1", "b2", "a2", "b3", "a3", "b4"}));
            // In the wide frame the circles stand in a row and each gets an arrow from the top
            // box. The headless links between neighbours carry labels 0 to 2 and come in last,
            // after both their circles.
            return build(
                false, boxes,
                {{0, 1, -1, -0.2f, false, true},
                 {0, 2, -1, -0.1f, false, true},
                 {0, 3, -1, 0.1f, false, true},
                 {0, 4, -1, 0.2f, false, true},
                 {1, 2, 0, 0, true, false},
                 {2, 3, 1, 0, true, false},
                 {3, 4, 2, 0, true, false}},
                order_of({"b0", "a0", "b1", "a1", "b2", "a2", "b3", "a3", "b4", "a4", "a5", "a6"}));
        }
        // The small circle is last in the list but second in the order, so it appears between the
        // two sides.
        case DiagramKind::Compare:
            return build(tall,
                         {{0, 1, R, 0.5f, 0.3f, 0.042f, 0.6f, 0.27f, 0.5f, 0.06f, 0.3f},
                          {1, 2, R, 0.5f, 0.72f, 0.042f, 0.6f, 0.73f, 0.5f, 0.06f, 0.3f},
                          {2, 5, C, 0.5f, 0.51f, 0.03f, 0.14f, 0.5f, 0.5f, 0.042f, 0.07f}},
                         {}, order_of({"b0", "b2", "b1"}));
        // Circles and pills alternate, and each pair comes in before the link to the next circle.
        // The circles use the negative text values, so the diagram needs four texts for eight
        // boxes.
        case DiagramKind::Steps:
            return build(
                tall,
                {{-1, 1, C, 0.2f, 0.24f, 0.036f, 0.13f, 0.3f, 0.2f, 0.05f, 0.07f},
                 {0, 4, P, 0.6f, 0.24f, 0.036f, 0.5f, 0.56f, 0.2f, 0.05f, 0.3f},
                 {-2, 1, C, 0.2f, 0.42f, 0.036f, 0.13f, 0.3f, 0.4f, 0.05f, 0.07f},
                 {1, 4, P, 0.6f, 0.42f, 0.036f, 0.5f, 0.56f, 0.4f, 0.05f, 0.3f},
                 {-3, 1, C, 0.2f, 0.6f, 0.036f, 0.13f, 0.3f, 0.6f, 0.05f, 0.07f},
                 {2, 4, P, 0.6f, 0.6f, 0.036f, 0.5f, 0.56f, 0.6f, 0.05f, 0.3f},
                 {-4, 1, C, 0.2f, 0.78f, 0.036f, 0.13f, 0.3f, 0.8f, 0.05f, 0.07f},
                 {3, 4, P, 0.6f, 0.78f, 0.036f, 0.5f, 0.56f, 0.8f, 0.05f, 0.3f}},
                {{0, 2, -1, 0, true, false},
                 {2, 4, -1, 0, true, false},
                 {4, 6, -1, 0, true, false}},
                order_of({"b0", "b1", "a0", "b2", "b3", "a1", "b4", "b5", "a2", "b6", "b7"}));
        // Circles take texts 0 to 3 and the boxes beside them 4 to 7. In a wide frame those boxes
        // lie above and below the axis in turn.
        case DiagramKind::Timeline: {
            DiagramLayout l =
                build(tall,
                      {{0, 1, C, 0.3f, 0.22f, 0.03f, 0.16f, 0.22f, 0.5f, 0.042f, 0.08f},
                       {4, 4, R, 0.66f, 0.22f, 0.03f, 0.42f, 0.22f, 0.3f, 0.042f, 0.16f},
                       {1, 3, C, 0.3f, 0.42f, 0.03f, 0.16f, 0.42f, 0.5f, 0.042f, 0.08f},
                       {5, 4, R, 0.66f, 0.42f, 0.03f, 0.42f, 0.42f, 0.7f, 0.042f, 0.16f},
                       {2, 1, C, 0.3f, 0.62f, 0.03f, 0.16f, 0.62f, 0.5f, 0.042f, 0.08f},
                       {6, 4, R, 0.66f, 0.62f, 0.03f, 0.42f, 0.62f, 0.3f, 0.042f, 0.16f},
                       {3, 3, C, 0.3f, 0.82f, 0.03f, 0.16f, 0.82f, 0.5f, 0.042f, 0.08f},
                       {7, 4, R, 0.66f, 0.82f, 0.03f, 0.42f, 0.82f, 0.7f, 0.042f, 0.16f}},
                      {}, order_of({"a0", "b0", "b1", "b2", "b3", "b4", "b5", "b6", "b7"}));
            // The axis runs between bare points, which an ArrowRow cannot hold, so it is added
            // after build. It must stay arrow 0, as the order already names it "a0" to bring it in
            // first.
            DiagramArrow axis;
            axis.from = tall ? DiagramPoint{0.3f, 0.12f} : DiagramPoint{0.08f, 0.5f};
            axis.to = tall ? DiagramPoint{0.3f, 0.88f} : DiagramPoint{0.92f, 0.5f};
            l.arrows.push_back(axis);
            return l;
        }
        // The boxes go round from the top by way of the right, and the last arrow leads back to
        // box 0.
        case DiagramKind::Cycle:
            return build(tall,
                         {{0, 0, R, 0.5f, 0.22f, 0.036f, 0.32f, 0.5f, 0.2f, 0.05f, 0.15f},
                          {1, 1, R, 0.76f, 0.5f, 0.036f, 0.32f, 0.78f, 0.5f, 0.05f, 0.15f},
                          {2, 2, R, 0.5f, 0.78f, 0.036f, 0.32f, 0.5f, 0.8f, 0.05f, 0.15f},
                          {3, 3, R, 0.24f, 0.5f, 0.036f, 0.32f, 0.22f, 0.5f, 0.05f, 0.15f}},
                         {{0, 1, -1, 0.3f, false, true},
                          {1, 2, -1, 0.3f, false, true},
                          {2, 3, -1, 0.3f, false, true},
                          {3, 0, -1, 0.3f, false, true}},
                         order_of({"b0", "a0", "b1", "a1", "b2", "a2", "b3", "a3"}));
    }
    return {};
}

// Shortens the line between two centres so that it stops just outside both boxes. Distances are
// taken in frame widths, so heights are scaled by H / W on the way in and by W / H on the way out.
// W and H must be above zero.
std::optional<ConnectorEnds> diagram_connector_ends(const std::vector<DiagramBox>& boxes,
                                                    const DiagramArrow& arrow, bool tall, float W,
                                                    float H) {
    // Turns a share of the width into a share of the height for a 9:16 or 16:9 frame: 0.1 of a
    // wide frame's width is about 0.178 of its height.
    const float k = tall ? 0.5625f : 1.7777778f;
    struct End {
        float x, y, a, b;
    };
    auto end_of = [&](const DiagramEnd& e) -> std::optional<End> {
        // A bare point counts as a tiny ellipse, so the line starts right by it and reach never
        // divides by zero.
        if (const auto* p = std::get_if<DiagramPoint>(&e)) return End{p->x, p->y, 0.0001f, 0};
        const std::size_t i = std::get<std::size_t>(e);
        if (i >= boxes.size()) return std::nullopt;
        const DiagramBox& bx = boxes[i];
        const float half = 0.5f * bx.min_width;
        // A circle is as high as it is wide; other shapes count as 0.55 of that height.
        const float b = k * (bx.shape == core::BoxShape::Circle ? half : 0.55f * half);
        return End{bx.x, bx.y, std::max(half, 0.0001f), b};
    };
    const auto from = end_of(arrow.from), to = end_of(arrow.to);
    if (!from || !to) return std::nullopt;
    const float dx = to->x - from->x, dy = (to->y - from->y) * H / W;
    // The lower limit keeps the division defined. Two boxes on the same centre give a zero
    // direction, so reach becomes infinite and the check below returns no connector.
    const float r = std::max(std::sqrt(dx * dx + dy * dy), 0.0001f);
    const float ux = dx / r, uy = dy / r;
    auto reach = [&](const End& e) {
        const float b = std::max(e.b * H / W, 0.0001f);
        // Distance from the centre to the edge of an ellipse in the line's direction; for a level
        // line it is just the half width.
        return 1.0f / std::sqrt((ux / e.a) * (ux / e.a) + (uy / b) * (uy / b));
    };
    const float g0 = reach(*from) + 0.012f, g1 = reach(*to) + 0.02f;
    // The boxes and their gaps use up the whole distance, so a line would have no length or run
    // backwards.
    if (r <= g0 + g1) return std::nullopt;
    // In Flow's wide frame the first arrow has r = 0.33, g0 = 0.0595 + 0.012 and g1 = 0.085 +
    // 0.02, so it runs from x = 0.2415 to 0.395.
    return ConnectorEnds{from->x + ux * g0, from->y + uy * g0 * W / H, to->x - ux * g1,
                         to->y - uy * g1 * W / H};
}

double diagram_appear_time(const DiagramLayout& layout, bool box, std::size_t index) {
    // The place in the order sets the time: Flow's "a1" is at place 3 and appears at 0.3 + 1.35 =
    // 1.65 s.
    for (std::size_t i = 0; i < layout.order.size(); ++i)
        if (layout.order[i].box == box && layout.order[i].index == index)
            return 0.3 + 0.45 * double(i);
    // A part the order doesn't name comes in together with the first one.
    return 0.3;
}

}  // namespace tavelin::app
