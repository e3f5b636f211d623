// Style to Yoga: lengths resolve here (rem against the window's rem size).
#include "ui/layout.h"

namespace tavelin::ui {

namespace {

// No default case, so a compiler that checks enum switches can point out an enumerator added
// without a mapping. The return after the switch only serves values outside the enum.
YGAlign align(Align a) {
    switch (a) {
        case Align::Auto:
            return YGAlignAuto;
        case Align::Start:
            return YGAlignFlexStart;
        case Align::Center:
            return YGAlignCenter;
        case Align::End:
            return YGAlignFlexEnd;
        case Align::Stretch:
            return YGAlignStretch;
        case Align::Baseline:
            return YGAlignBaseline;
    }
    return YGAlignAuto;
}

YGJustify justify(Justify j) {
    switch (j) {
        case Justify::Start:
            return YGJustifyFlexStart;
        case Justify::Center:
            return YGJustifyCenter;
        case Justify::End:
            return YGJustifyFlexEnd;
        case Justify::SpaceBetween:
            return YGJustifySpaceBetween;
        case Justify::SpaceAround:
            return YGJustifySpaceAround;
        case Justify::SpaceEvenly:
            return YGJustifySpaceEvenly;
    }
    return YGJustifyFlexStart;
}

// Same order as the indices of edge() below: top, right, bottom, left. Changing one without the
// other would put paddings, margins, insets and borders on the wrong sides.
constexpr YGEdge kEdges[4] = {YGEdgeTop, YGEdgeRight, YGEdgeBottom, YGEdgeLeft};

template <class T>
const T& edge(const Edges<T>& e, int i) {
    return i == 0 ? e.top : i == 1 ? e.right : i == 2 ? e.bottom : e.left;
}

}  // namespace

// same_layout compares every field read here.
void apply_style(YGNodeRef n, const Style& s, float rem) {
    // Picks the one setter that fits the length's kind. Rem becomes pixels here, since Yoga has no
    // such unit: 1.5 rem at a rem size of 16 is set as 24. Because the result is fixed at this
    // point, a new rem size needs the style applied again. Percentages pass through unscaled.
    auto len = [rem](Len l, auto set_px, auto set_pct, auto set_auto) {
        switch (l.kind) {
            case Len::Px:
                set_px(l.v);
                break;
            case Len::Rem:
                set_px(l.v * rem);
                break;
            case Len::Pct:
                set_pct(l.v);
                break;
            case Len::Auto:
                set_auto();
                break;
        }
    };
    // For properties where Auto means "leave the node as it is". Like the conditional setters
    // below, this resets nothing, so the node must come with default style: applying a second
    // style over a first would keep the first one's width, wrap or inset wherever the second sets
    // none.
    auto none = [] {};
    YGNodeStyleSetFlexDirection(
        n, s.direction == Direction::Row ? YGFlexDirectionRow : YGFlexDirectionColumn);
    if (s.wrap) YGNodeStyleSetFlexWrap(n, YGWrapWrap);
    YGNodeStyleSetJustifyContent(n, justify(s.justify));
    YGNodeStyleSetAlignItems(n, align(s.align_items));
    // Auto is the node's default and defers to the parent's align_items, so there is nothing to
    // set.
    if (s.align_self != Align::Auto) YGNodeStyleSetAlignSelf(n, align(s.align_self));
    YGNodeStyleSetAlignContent(n, align(s.align_content));
    YGNodeStyleSetFlexGrow(n, s.grow);
    YGNodeStyleSetFlexShrink(n, s.shrink);
    len(
        s.basis, [n](float v) { YGNodeStyleSetFlexBasis(n, v); },
        [n](float v) { YGNodeStyleSetFlexBasisPercent(n, v); },
        [n] { YGNodeStyleSetFlexBasisAuto(n); });
    // Yoga names gutters after what they separate: the column gutter is the horizontal space
    // between columns, hence gap_x, and the row gutter is the vertical one, hence gap_y.
    len(
        s.gap_x, [n](float v) { YGNodeStyleSetGap(n, YGGutterColumn, v); },
        [n](float v) { YGNodeStyleSetGapPercent(n, YGGutterColumn, v); }, none);
    len(
        s.gap_y, [n](float v) { YGNodeStyleSetGap(n, YGGutterRow, v); },
        [n](float v) { YGNodeStyleSetGapPercent(n, YGGutterRow, v); }, none);
    len(
        s.w, [n](float v) { YGNodeStyleSetWidth(n, v); },
        [n](float v) { YGNodeStyleSetWidthPercent(n, v); }, none);
    len(
        s.h, [n](float v) { YGNodeStyleSetHeight(n, v); },
        [n](float v) { YGNodeStyleSetHeightPercent(n, v); }, none);
    len(
        s.min_w, [n](float v) { YGNodeStyleSetMinWidth(n, v); },
        [n](float v) { YGNodeStyleSetMinWidthPercent(n, v); }, none);
    len(
        s.min_h, [n](float v) { YGNodeStyleSetMinHeight(n, v); },
        [n](float v) { YGNodeStyleSetMinHeightPercent(n, v); }, none);
    len(
        s.max_w, [n](float v) { YGNodeStyleSetMaxWidth(n, v); },
        [n](float v) { YGNodeStyleSetMaxWidthPercent(n, v); }, none);
    len(
        s.max_h, [n](float v) { YGNodeStyleSetMaxHeight(n, v); },
        [n](float v) { YGNodeStyleSetMaxHeightPercent(n, v); }, none);
    for (int i = 0; i < 4; ++i) {
        YGEdge e = kEdges[i];
        len(
            edge(s.padding, i), [n, e](float v) { YGNodeStyleSetPadding(n, e, v); },
            [n, e](float v) { YGNodeStyleSetPaddingPercent(n, e, v); }, none);
        // Margin is the one edge property with an auto setter: an auto margin takes up free space,
        // which pushes the element away from that side.
        len(
            edge(s.margin, i), [n, e](float v) { YGNodeStyleSetMargin(n, e, v); },
            [n, e](float v) { YGNodeStyleSetMarginPercent(n, e, v); },
            [n, e] { YGNodeStyleSetMarginAuto(n, e); });
        // An unset inset differs from a zero one: zero pins an absolute element to that edge,
        // while unset leaves the edge out of its placement.
        if (const auto& in = edge(s.inset, i)) {
            len(
                *in, [n, e](float v) { YGNodeStyleSetPosition(n, e, v); },
                [n, e](float v) { YGNodeStyleSetPositionPercent(n, e, v); }, none);
        }
        // Border widths are plain pixels, not scaled by rem. They take up room in the layout, so
        // children start inside them.
        float b = edge(s.border, i);
        if (b > 0) YGNodeStyleSetBorder(n, e, b);
    }
    if (s.position == Position::Absolute) YGNodeStyleSetPositionType(n, YGPositionTypeAbsolute);
    if (s.overflow == Overflow::Hidden) YGNodeStyleSetOverflow(n, YGOverflowHidden);
    // Unlike Hidden, Scroll also changes measuring: Yoga lets the children grow past the container
    // along its main axis instead of limiting them to its size.
    if (s.overflow == Overflow::ScrollY) YGNodeStyleSetOverflow(n, YGOverflowScroll);
    // Takes the node and its whole subtree out of the layout, so they occupy no space.
    if (s.hidden) YGNodeStyleSetDisplay(n, YGDisplayNone);
}

// A field that apply_style reads but this omits would make a changed style pass as unchanged.
// Purely visual fields stay out, so a change to them alone still compares equal. The rem size is
// not an argument: equal styles give Yoga equal input only when applied with the same rem.
bool same_layout(const Style& a, const Style& b) {
    return a.direction == b.direction && a.wrap == b.wrap && a.justify == b.justify &&
           a.align_items == b.align_items && a.align_self == b.align_self &&
           a.align_content == b.align_content && a.gap_x == b.gap_x && a.gap_y == b.gap_y &&
           a.grow == b.grow && a.shrink == b.shrink && a.basis == b.basis && a.w == b.w &&
           a.h == b.h && a.min_w == b.min_w && a.min_h == b.min_h && a.max_w == b.max_w &&
           a.max_h == b.max_h && a.padding == b.padding && a.margin == b.margin &&
           a.inset == b.inset && a.border == b.border && a.position == b.position &&
           a.overflow == b.overflow && a.hidden == b.hidden;
}

// Created on the first call and then shared by every caller for the life of the program, so no
// caller may free it. Changing a setting on it affects all nodes built with it.
YGConfigRef layout_config() {
    static YGConfigRef c = [] {
        YGConfigRef cfg = YGConfigNew();
        // Whole-pixel boxes keep edges crisp; text is measured rounded up so it still fits.
        YGConfigSetPointScaleFactor(cfg, 1);
        YGConfigSetErrata(cfg, YGErrataNone);
        return cfg;
    }();
    return c;
}

}  // namespace tavelin::ui
