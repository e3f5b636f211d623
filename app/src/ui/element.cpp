/*
 * Carries a tree of elements through a frame in five steps: request_layout, commit_layout,
 * prepaint, list and paint. Layout nodes are taken over from the last frame's tree where kind and
 * layout style match, so Yoga can reuse its results. After Yoga has run, commit_layout copies
 * local boxes out of the nodes and prepaint turns them into window positions and clips. The list
 * step records what would be drawn as rectangles with content keys, and sets the reach that paint
 * tests against the damage. Each step reads what the earlier ones stored, so the order cannot
 * change. Deferred layers leave the normal walk at prepaint and are finished after it.
 */
#include "ui/element.h"

#include <QPainter>
#include <QTextLayout>
#include <atomic>
#include <cmath>
#include <typeinfo>
#include <utility>

#include "ui/app.h"
#include "ui/canvas_holder.h"
#include "ui/element_tags.h"
#include "ui/icons.h"
#include "ui/layout.h"
#include "ui/measuring_canvas.h"
#include "ui/painter.h"
#include "ui/window.h"

namespace tavelin::ui {

namespace {

// Folds v into h in an order-sensitive way, so chaining ids from the outermost box inwards gives a
// path hash that depends on nesting.
uint64_t mix(uint64_t h, uint64_t v) {
    return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

QColor qcolor(Color c) {
    return QColor::fromRgbF(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                            std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a, 0.0f, 1.0f));
}

// A field missing from this test would be ignored on a box or text that sets nothing else, because
// no refined style would be made for it.
bool has_fields(const TextDelta& d) {
    return d.family || d.size || d.weight || d.line_height || d.color || d.align || d.ellipsis ||
           d.wrap || d.exact_size || d.kerning;
}

// The last frame's element when it is of exactly this kind (cheaper than a dynamic_cast).
template <class E>
E* same_kind(Element* e) {
    return e && typeid(*e) == typeid(E) ? static_cast<E*>(e) : nullptr;
}

// What a text's measured size depends on besides its content.
bool same_metrics(const TextStyle& a, const TextStyle& b) {
    // Colour and alignment are left out because they do not change the size. A field that does
    // must be compared here, or a taken-over node would keep a stale measurement.
    return a.family == b.family && a.size == b.size && a.weight == b.weight &&
           a.line_height == b.line_height && a.ellipsis == b.ellipsis && a.wrap == b.wrap &&
           a.exact_size == b.exact_size && a.kerning == b.kerning;
}

// Sets a node's children unless it has exactly these already: an unchanged list leaves the
// node clean, so Yoga keeps its cached layout.
void set_children(YGNodeRef node, const YGNodeRef* kids, size_t count) {
    bool same = YGNodeGetChildCount(node) == count;
    for (size_t i = 0; same && i < count; ++i) same = YGNodeGetChild(node, i) == kids[i];
    if (same) return;
    // A node taken over from under another parent leaves it first, or freeing that parent
    // later would detach it from this one.
    for (size_t i = 0; i < count; ++i) {
        YGNodeRef owner = YGNodeGetOwner(kids[i]);
        if (owner && owner != node) YGNodeRemoveChild(owner, kids[i]);
    }
    YGNodeSetChildren(node, kids, count);
}

}  // namespace

std::string ElementId::text() const {
    if (!number_) return name_;
    if (name_.empty()) return std::to_string(*number_);
    return name_ + "-" + std::to_string(*number_);
}

// The bare name hashes differently from the name with number 0, since a number is mixed in as
// itself plus one.
uint64_t ElementId::hash() const {
    uint64_t h = std::hash<std::string>()(name_);
    if (number_) h = mix(h, *number_ + 1);
    return h;
}

FocusHandle::FocusHandle() {
    static std::atomic<uint64_t> next{1};
    // The counter starts at 1 and is atomic, so handles made on different threads cannot draw the
    // same id.
    id_ = std::make_shared<uint64_t>(next++);
}

void Element::commit_layout() {
    if (!node_) return;
    // These are relative to the parent's node; prepaint adds the parent's origin. They are copied
    // out because the node may later move to the next frame's element.
    local = {YGNodeLayoutGetLeft(node_), YGNodeLayoutGetTop(node_), YGNodeLayoutGetWidth(node_),
             YGNodeLayoutGetHeight(node_)};
}

void Element::prepaint(PrepaintCx& cx) {
    bounds = local.translated(cx.origin.x, cx.origin.y);
    mask = cx.mask;
}

void Element::list(ListCx& cx) {
    static uint64_t fresh = 0;
    reach = paints_nothing() ? Rect{} : paint_cover(bounds, 2, mask);
    // The counter makes a new key at each call, so an element without a listing of its own never
    // matches what it listed before and counts as changed wherever it reaches.
    if (!reach.empty()) cx.items->push_back({reach, PaintKey(++fresh).add(uint64_t{0xF0}).value()});
}

// A node taken over by a newer element has already been moved out of node_, so this frees just
// what was left behind.
void Element::release_layout() {
    if (node_) YGNodeFree(node_);
    node_ = nullptr;
}

YGNodeRef Element::styled_node(LayoutCx& cx) {
    Element* prev = cx.prev;
    // The kinds must match as well as the styles, because a node also carries set-up that belongs
    // to its kind, such as a text's measure function.
    kept_node =
        prev && prev->node_ && typeid(*prev) == typeid(*this) && same_layout(prev->style, style);
    if (kept_node) {
        ++cx.taken;
        // Moves ownership: the old element is left with null, so releasing the old tree cannot
        // free a node now in use.
        node_ = std::exchange(prev->node_, nullptr);
        return node_;
    }
    ++cx.made;
    node_ = YGNodeNewWithConfig(cx.config);
    // Runs for new nodes alone. A kept node still has last frame's style values, which is why
    // same_layout has to hold before it is taken.
    apply_style(node_, style, cx.rem);
    return node_;
}

// ---- Box

Interactivity& Box::inter() {
    if (!inter_) inter_ = std::make_unique<Interactivity>();
    return *inter_;
}

Box& Box::id(ElementId id) {
    id_ = std::move(id);
    return *this;
}
Box& Box::key_context(std::string_view c) {
    contexts_ = parse_context(c);
    return *this;
}
Box& Box::track_focus(const FocusHandle& h) {
    focus_ = h;
    return *this;
}
// Without a handle, the scroll position lives in the window's state under this box's path. A box
// with no id has its parent's path, so two such areas below the same box with an id would share
// one position; give each its own id.
Box& Box::scroll_y() {
    style.overflow = Overflow::ScrollY;
    return *this;
}
Box& Box::scroll_y(ScrollHandle h) {
    style.overflow = Overflow::ScrollY;
    scroll_handle_ = std::move(h);
    return *this;
}
Box& Box::on_actions(std::shared_ptr<const ActionListeners> table) {
    inter().kept_actions = std::move(table);
    return *this;
}
Box& Box::occlude() {
    inter().occlude = true;
    return *this;
}
// Repeated calls add up through merge, and do not replace the earlier hover style.
Box& Box::hover(PaintDelta d) {
    auto& i = inter();
    if (i.hover_style)
        i.hover_style->merge(d);
    else
        i.hover_style = d;
    return *this;
}
// A second call replaces the first handler, unlike on_down, on_move and the others that append to
// a list.
Box& Box::on_click(Handler<ClickEvent> f) {
    inter().click = std::move(f);
    return *this;
}
Box& Box::on_down(MouseButton b, Handler<MouseDownEvent> f) {
    inter().down.emplace_back(b, std::move(f));
    return *this;
}
Box& Box::on_up(MouseButton b, Handler<MouseUpEvent> f) {
    inter().up.emplace_back(b, std::move(f));
    return *this;
}
Box& Box::on_up_outside(MouseButton b, Handler<MouseUpEvent> f) {
    inter().up_outside.emplace_back(b, std::move(f));
    return *this;
}
Box& Box::on_move(Handler<MouseMoveEvent> f) {
    inter().move.push_back(std::move(f));
    return *this;
}
Box& Box::on_wheel(Handler<ScrollWheelEvent> f) {
    inter().wheel.push_back(std::move(f));
    return *this;
}
Box& Box::on_hover(std::function<void(bool, Window&)> f) {
    inter().hover_changed = std::move(f);
    return *this;
}
Box& Box::on_key_down(Handler<KeyDownEvent> f) {
    inter().key_down.push_back(std::move(f));
    return *this;
}
Box& Box::on_key_up(Handler<KeyUpEvent> f) {
    inter().key_up.push_back(std::move(f));
    return *this;
}
Box& Box::on_blur(const FocusHandle& h, std::function<void(Window&)> f) {
    inter().blur.emplace_back(h.id(), std::move(f));
    return *this;
}
Box& Box::on_paths_dropped(Handler<PathsDroppedEvent> f) {
    inter().paths_dropped = std::move(f);
    return *this;
}
Box& Box::tooltip(std::function<AnyView(Window&, App&)> f) {
    inter().tooltip = std::move(f);
    return *this;
}
// An empty element is dropped and takes no place. Since children are matched with the last frame's
// by index, leaving one out shifts those after it, which may cost some node reuse.
Box& Box::child(AnyElement e) {
    if (!e) return *this;
    // Most boxes hold a few children: one allocation instead of growing 1, 2, 4.
    if (children_.empty()) children_.reserve(4);
    children_.push_back(std::move(e));
    return *this;
}
Box& Box::children(std::vector<AnyElement> es) {
    for (auto& e : es) child(std::move(e));
    return *this;
}

YGNodeRef Box::request_layout(LayoutCx& cx) {
    // Read before the loop, which overwrites cx.prev for the children.
    Box* prev = same_kind<Box>(cx.prev);
    styled_node(cx);
    const TextStyle* outer = cx.text;
    if (has_fields(style.text)) {
        // The refined style is owned by this box, and descendants keep pointers to it, so the box
        // must outlive their use of it. That includes the next frame's layout, where texts compare
        // themselves with their predecessors.
        text_style_ = std::make_unique<TextStyle>(cx.text->refined(style.text));
        cx.text = text_style_.get();
    }
    // Children meet the last frame's by place. Under a box that became or stopped being a
    // scroll area their shrink differs, so none is taken over.
    const std::vector<AnyElement>* before =
        prev && prev->is_scroll() == is_scroll() ? &prev->children_ : nullptr;
    // When this node and every child's are the last frame's, in the same places, the node
    // already has exactly these children.
    bool all_kept = kept_node && before && before->size() == children_.size();
    // cx.nodes is one stack shared by the whole walk. This box's children sit from base upwards;
    // nested boxes push above them and shrink it back before returning, so no box needs a list of
    // its own.
    const size_t base = cx.nodes.size();
    for (size_t i = 0; i < children_.size(); ++i) {
        cx.prev = before && i < before->size() ? (*before)[i].get() : nullptr;
        YGNodeRef n = children_[i]->request_layout(cx);
        const bool kept = children_[i]->kept_node;
        all_kept = all_kept && kept;
        // A scroll area's rows keep their size instead of shrinking into the viewport (a kept
        // row was set so under the same scroll area last frame).
        if (is_scroll() && !kept && YGNodeStyleGetPositionType(n) != YGPositionTypeAbsolute)
            YGNodeStyleSetFlexShrink(n, 0);
        cx.nodes.push_back(n);
    }
    cx.prev = nullptr;
    // With node and children all kept, the child list is known to be unchanged and even the
    // comparison is skipped.
    if (!all_kept) set_children(node_, cx.nodes.data() + base, cx.nodes.size() - base);
    cx.nodes.resize(base);
    // Siblings must not inherit this box's text style.
    cx.text = outer;
    return node_;
}

void Box::commit_layout() {
    Element::commit_layout();
    float bottom = 0;
    for (auto& c : children_) {
        // The child must commit first, as its local box is read on the next line.
        c->commit_layout();
        bottom = std::max(bottom, c->local.bottom());
    }
    // Height of the content for scrolling: children ending at 180 and 420 with 10 px of bottom
    // padding give 430. In a 300 px viewport, prepaint then allows offsets from -130 to 0.
    content_h_ = bottom + (node_ ? YGNodeLayoutGetPadding(node_, YGEdgeBottom) : 0);
}

void Box::release_layout() {
    Element::release_layout();
    for (auto& c : children_) c->release_layout();
}

void Box::prepaint(PrepaintCx& cx) {
    Element::prepaint(cx);
    parent_ = cx.parent;
    // A box without an id is transparent to the path: its children continue from the parent's.
    path_ = id_ ? mix(cx.path, id_->hash()) : cx.path;
    quiet_ = style.hidden;
    if (style.hidden) return;
    Window& w = cx.window;
    if (is_scroll()) {
        scroll_ = scroll_handle_ ? &scroll_handle_->state() : &w.state_for(path_).scroll;
        scroll_->visible = bounds.h;
        scroll_->max = std::max(0.0f, content_h_ - bounds.h);
        // Offsets are zero or negative. Clamping here, each frame, pulls the view back when
        // content shrinks: an offset of -200 with a maximum of 130 becomes -130.
        scroll_->offset = std::clamp(scroll_->offset, -scroll_->max, 0.0f);
    }
    // Added before the children are visited, so a parent's hitbox precedes those of its
    // descendants in the list.
    if (inter_ || id_ || style.cursor) cx.hitboxes->push_back({this, bounds, mask});
    if (focus_) w.note_focus_element(this);

    // The children get a copy, so the shifted origin, path and narrower clip do not leak to this
    // box's siblings.
    PrepaintCx inner = cx;
    inner.origin = bounds.origin();
    if (scroll_) inner.origin.y += scroll_->offset;
    inner.path = path_;
    inner.parent = this;
    if (style.overflow != Overflow::Visible) inner.mask = mask.intersected(bounds);
    // Must precede the quiet_ test below, which asks the children whether they paint nothing.
    for (auto& c : children_) c->prepaint(inner);
    // Paint leaves out a clipped box out of sight; an unclipped one only when every child
    // draws nothing either (children may overflow it).
    quiet_ = bounds.intersected(mask).empty() &&
             (style.overflow != Overflow::Visible ||
              std::all_of(children_.begin(), children_.end(),
                          [](const AnyElement& c) { return c->paints_nothing(); }));
}

namespace {

// How far a box's shadows reach past it.
float shadow_reach(const std::vector<Shadow>& shadows) {
    // The result is a margin for all sides. A shadow with dy 4, spread 2 and blur 12 gives 4 + 2 +
    // 24 = 30; twice the blur is four sigmas, beyond which little of the shadow is left.
    float m = 0;
    for (const auto& sh : shadows)
        m = std::max(m, std::max(std::abs(sh.dx), std::abs(sh.dy)) + sh.spread + 2 * sh.blur);
    return m;
}

void add_background(PaintKey& k, const Background& bg) {
    // The kind goes in first, so that a background of one kind does not feed the same sequence as
    // another.
    k.add(static_cast<uint64_t>(bg.index()));
    if (auto* c = std::get_if<Color>(&bg)) k.add(*c);
    if (auto* g = std::get_if<Gradient>(&bg))
        k.add(g->deg).add(g->c0).add(g->p0).add(g->c1).add(g->p1);
}

}  // namespace

void Box::list(ListCx& cx) {
    // Cleared before the early returns, so a box that lists nothing has an empty reach and no
    // rectangle left from before.
    reach = own_ = {};
    if (style.hidden || quiet_) return;
    // Paint picks the hover style by the same test. The two must agree, or a hover change would be
    // drawn without being recorded here, or the reverse.
    const PaintDelta* d =
        hovered_ && inter_ && inter_->hover_style ? &*inter_->hover_style : nullptr;
    const float op = d && d->opacity ? *d->opacity : style.opacity;
    if (op <= 0) return;
    const bool visible = !bounds.intersected(mask).empty();
    const bool clips = style.overflow != Overflow::Visible;
    if (!visible && clips) return;
    ListCx inner = cx;
    inner.opacity = cx.opacity * op;
    if (style.text.color) inner.text_color = *style.text.color;
    if (d && d->text_color) inner.text_color = *d->text_color;
    const Background& bg = d && d->bg ? *d->bg : style.bg;
    const Color bc = d && d->border_color ? *d->border_color : style.border_color;
    const Edges<float>& b = style.border;
    const bool border = (b.top > 0 || b.right > 0 || b.bottom > 0 || b.left > 0) && bc.visible();
    if (visible && bounds.w > 0 && bounds.h > 0 &&
        (border || !style.shadows.empty() || !std::holds_alternative<std::monostate>(bg))) {
        // Covers the box with its shadows, plus 1 px, held to the mask. It is kept apart from
        // reach so paint can skip the box's own drawing when damage touches just its children.
        own_ = paint_cover(bounds, 1 + shadow_reach(style.shadows), mask);
        if (!own_.empty()) {
            PaintKey k(1);
            // Opacity and clip come from ancestors but are in the key, since a change in either
            // alters these pixels even when the box itself is the same. Whatever Painter::box
            // draws from the style has to be in the key too.
            k.add(bounds).add(inner.opacity).add(cx.clip);
            add_background(k, bg);
            k.add(border);
            if (border)
                k.add(b.top).add(b.right).add(b.bottom).add(b.left).add(bc).add(
                    static_cast<int>(style.border_style));
            const auto& r = style.radius;
            k.add(r.top_left).add(r.top_right).add(r.bottom_right).add(r.bottom_left);
            for (const auto& sh : style.shadows)
                k.add(sh.dx).add(sh.dy).add(sh.blur).add(sh.spread).add(sh.color);
            cx.items->push_back({own_, k.value()});
        }
    }
    reach = own_;
    if (clips) {
        const auto& r = style.radius;
        // Builds on the outer clip's key, so a change to an ancestor's clip box or corners changes
        // the keys of everything listed under it.
        inner.clip = PaintKey(cx.clip)
                         .add(bounds)
                         .add(r.top_left)
                         .add(r.top_right)
                         .add(r.bottom_right)
                         .add(r.bottom_left)
                         .value();
    }
    for (auto& c : children_) {
        c->list(inner);
        // The union includes children that overflow the box, which lets paint skip a whole subtree
        // with one test.
        reach = united(reach, c->reach);
    }
}

void Box::paint(Painter& p) {
    if (style.hidden || quiet_ || !p.wants(reach)) return;
    const PaintDelta* d =
        hovered_ && inter_ && inter_->hover_style ? &*inter_->hover_style : nullptr;
    float outer = p.opacity();
    float op = d && d->opacity ? *d->opacity : style.opacity;
    if (op <= 0) return;
    bool visible = !bounds.intersected(mask).empty();
    bool clips = style.overflow != Overflow::Visible;
    // A clipped box out of sight has nothing to show; an unclipped one may have overflowing
    // children.
    if (!visible && clips) return;
    // Opacity and text colour are set on the shared painter and put back at the end, so a new
    // early return below this point would leak them to the next sibling.
    p.set_opacity(outer * op);
    Color outer_text = p.text_color;
    if (style.text.color) p.text_color = *style.text.color;
    if (d && d->text_color) p.text_color = *d->text_color;
    if (visible && p.wants(own_)) p.box(bounds, style, d);
    // A child reaching none of the damage paints nothing, so a clip set for such children
    // only (a rounded one is costly) is left out.
    const bool any = std::any_of(children_.begin(), children_.end(),
                                 [&](const AnyElement& c) { return p.wants(c->reach); });
    if (clips && any) p.push_clip(bounds, style.radius);
    if (any)
        for (auto& c : children_) c->paint(p);
    if (clips && any) p.pop_clip();
    p.text_color = outer_text;
    p.set_opacity(outer);
}

// ---- Text

TextElement::TextElement(std::string text, std::vector<Run> runs)
    : text_(std::move(text)), runs_(std::move(runs)) {
    style.shrink = 1;
}

YGSize TextElement::measure(YGNodeConstRef node, float w, YGMeasureMode wm, float, YGMeasureMode) {
    // Yoga calls this without an element, so the node's context supplies it; request_layout points
    // it at the current one.
    auto* self = static_cast<TextElement*>(YGNodeGetContext(node));
    const TextStyle& st = *self->resolved_;
    float lh = st.line_height_px();
    const float k = text_scale(st);
    // A negative value means not measured yet. The unwrapped size is computed once and reused, as
    // Yoga may ask several times in one layout with different widths.
    if (self->natural_ < 0) {
        auto one = detail::layout_text(self->text_, st, -1);
        float nat = 0;
        for (int i = 0; i < one->lineCount(); ++i)
            nat = std::max(nat, static_cast<float>(one->lineAt(i).naturalTextWidth()));
        self->natural_ = std::ceil(nat * k);
        self->natural_lines_ = std::max(1, one->lineCount());
    }
    float nat = self->natural_;
    bool bounded = wm != YGMeasureModeUndefined && !std::isnan(w);
    // Text with an ellipsis stays one line high and gives way to the width offered: 180 px of text
    // in 120 px measures 120.
    if (st.ellipsis) return {bounded ? std::min(nat, w) : nat, lh};
    if (!st.wrap || !bounded || nat <= w) {
        return {nat, lh * static_cast<float>(self->natural_lines_)};
    }
    auto wrapped = detail::layout_text(self->text_, st, w);
    float ww = 0;
    for (int i = 0; i < wrapped->lineCount(); ++i)
        ww = std::max(ww, static_cast<float>(wrapped->lineAt(i).naturalTextWidth()));
    ww *= k;
    const int lines = std::max(1, wrapped->lineCount());
    // The widest line leaves out its trailing space, which the wrap counts: the box grows until
    // wrapping at its own width (as the paint does) keeps the measured rows.
    float fit = std::min(w, std::ceil(ww));
    // For example, if 3 lines were measured but wrapping at 140 px gives 4, the width goes to 141
    // and is tried again, never past w.
    while (fit < w && detail::layout_text(self->text_, st, fit)->lineCount() > lines)
        fit = std::min(w, fit + 1);
    return {fit, lh * static_cast<float>(lines)};
}

YGNodeRef TextElement::request_layout(LayoutCx& cx) {
    TextElement* prev = same_kind<TextElement>(cx.prev);
    // Must be read before styled_node, which empties prev->node_ when it takes the node over.
    YGNodeRef had = prev ? prev->node_ : nullptr;
    styled_node(cx);
    resolved_ = cx.text;
    if (has_fields(style.text)) {
        own_ = std::make_unique<TextStyle>(cx.text->refined(style.text));
        resolved_ = own_.get();
    }
    natural_ = -1;
    if (had && node_ == had) {
        // The same words in the same font measure the same: Yoga's cached sizes still hold.
        if (prev->text_ == text_ && same_metrics(*prev->resolved_, *resolved_)) {
            natural_ = prev->natural_;
            natural_lines_ = prev->natural_lines_;
        } else {
            // Yoga does not know the text, so it must be told that its cached size is out of date;
            // the style alone matched.
            YGNodeMarkDirty(node_);
        }
    }
    // Needed for kept nodes too, since their context still points at the last frame's element.
    YGNodeSetContext(node_, this);
    if (node_ != had) YGNodeSetMeasureFunc(node_, &TextElement::measure);
    return node_;
}

void TextElement::list(ListCx& cx) {
    reach = {};
    shown_.reset();
    if (paints_nothing()) return;
    const TextStyle& st = *resolved_;
    const float scale = text_scale(st);
    if (st.ellipsis) {
        elided_ = elide(text_, st, bounds.w);
        // Already cut to the box's width, so it is laid out with no width limit. The elided string
        // is kept because paint needs it to place the runs.
        shown_ = detail::layout_text(elided_, st, -1);
    } else if (st.wrap) {
        // The width measured at layout, unless everything fitted on one line.
        auto single = detail::layout_text(text_, st, -1);
        // Rounded up as measure does, so a text given exactly its measured width stays on one line
        // and does not wrap over a fraction of a pixel.
        bool fits = single->lineCount() <= 1 &&
                    std::ceil(single->lineAt(0).naturalTextWidth() * scale) <= bounds.w;
        shown_ = fits ? single : detail::layout_text(text_, st, bounds.w);
    } else {
        shown_ = detail::layout_text(text_, st, -1);
    }
    colour_ = style.text.color ? *style.text.color : cx.text_color;
    // Lines may run past the box (no wrap, a box shorter than its lines, centred overflow)
    // and ink past the line boxes.
    float widest = 0;
    for (int i = 0; i < shown_->lineCount(); ++i)
        widest = std::max(widest, static_cast<float>(shown_->lineAt(i).naturalTextWidth()));
    widest *= scale;
    const float over = std::max(0.0f, widest - bounds.w);
    const float lines = st.line_height_px() * static_cast<float>(shown_->lineCount());
    // Widened on both sides, whatever the alignment: a 120 px line in a 100 px box has over = 20,
    // giving 140 px from 20 px left of the box.
    Rect ink{bounds.x - over, bounds.y, bounds.w + 2 * over, std::max(bounds.h, lines)};
    reach = paint_cover(ink, 2 + st.size * 0.5f, mask);
    if (reach.empty()) return;
    PaintKey k(2);
    // The key holds the full text, not the elided one; the bounds and style beside it determine
    // where it is cut.
    k.add(bounds).add(cx.opacity).add(cx.clip).add(colour_).add(std::string_view(text_));
    k.add(std::string_view(st.family)).add(st.size).add(st.weight).add(st.line_height_px());
    k.add(static_cast<int>(st.align)).add(st.ellipsis).add(st.wrap);
    if (st.exact_size) k.add(true);
    if (!st.kerning) k.add(false);
    for (const auto& r : runs_) {
        k.add(static_cast<uint64_t>(r.start)).add(static_cast<uint64_t>(r.len)).add(r.underline);
        k.add(r.color.value_or(Color{})).add(r.color.has_value());
        k.add(r.background.value_or(Color{})).add(r.background.has_value());
    }
    cx.items->push_back({reach, k.value()});
}

void TextElement::paint(Painter& p) {
    if (!shown_ || !p.wants(reach)) return;
    const TextStyle& st = *resolved_;
    const std::shared_ptr<QTextLayout>& layout = shown_;
    const std::string& elided = elided_;
    QPainter& q = p.qpainter();
    q.setPen(qcolor(colour_));
    QVector<QTextLayout::FormatRange> formats;
    if (!runs_.empty()) {
        // Runs are placed in the string that was laid out. Qt counts in UTF-16 units while the
        // runs index a std::string, so both ends are converted and the length is their difference.
        const std::string& s = st.ellipsis ? elided : text_;
        for (const auto& r : runs_) {
            QTextLayout::FormatRange f;
            f.start = static_cast<int>(utf16_offset(s, r.start));
            f.length = static_cast<int>(utf16_offset(s, r.start + r.len)) - f.start;
            if (f.length <= 0) continue;
            if (r.color) f.format.setForeground(qcolor(*r.color));
            if (r.background) f.format.setBackground(qcolor(*r.background));
            if (r.underline) f.format.setFontUnderline(true);
            formats.push_back(f);
        }
    }
    // A layout in whole pixels is drawn scaled to its fractional size: the glyphs are made at
    // the scaled size, so they stay as sharp as at a whole one.
    const qreal k = text_scale(st);
    auto drawn_at = [&](QPointF at, auto&& draw) {
        // At scale 1 the painter's state is left alone, which saves a save and restore for each
        // draw.
        if (k == 1.0) return draw(at);
        q.save();
        q.translate(at);
        q.scale(k, k);
        draw(QPointF(0, 0));
        q.restore();
    };
    if (st.align == TextAlign::Left) {
        drawn_at(QPointF(bounds.x, bounds.y), [&](QPointF at) { layout->draw(&q, at, formats); });
        return;
    }
    // Centred or right-aligned: each line placed by its own width.
    for (int i = 0; i < layout->lineCount(); ++i) {
        QTextLine line = layout->lineAt(i);
        float free = bounds.w - static_cast<float>(line.naturalTextWidth() * k);
        float dx = st.align == TextAlign::Center ? free / 2 : free;
        if (formats.empty()) {
            drawn_at(QPointF(bounds.x + dx, bounds.y), [&](QPointF at) { line.draw(&q, at); });
            continue;
        }
        // Only the layout draws runs: this one line of it, clipped to the line's own box.
        const qreal lh = st.line_height_px() / k;
        drawn_at(QPointF(bounds.x + dx, bounds.y), [&](QPointF at) {
            const qreal top = at.y() + line.y() - (lh - line.height()) / 2;
            layout->draw(&q, at, formats, QRectF(at.x() - 1.0e6 / k, top, 2.0e6 / k, lh));
        });
    }
}

// ---- Icon

IconElement::IconElement(std::string name, float w, float h) : name_(std::move(name)) {
    style.w = px(w);
    style.h = px(h);
    style.shrink = 0;
}

YGNodeRef IconElement::request_layout(LayoutCx& cx) {
    return styled_node(cx);
}

void IconElement::list(ListCx& cx) {
    reach = paints_nothing() ? Rect{} : paint_cover(bounds, 1, mask);
    if (reach.empty()) return;
    inherited_ = cx.text_color;
    PaintKey k(3);
    k.add(bounds).add(cx.opacity).add(cx.clip).add(std::string_view(name_));
    // The colour in effect goes into the key, so an icon without its own colour is listed as
    // changed when the inherited one changes.
    k.add(color_ ? *color_ : inherited_);
    cx.items->push_back({reach, k.value()});
}

void IconElement::paint(Painter& p) {
    if (bounds.intersected(mask).empty() || !p.window() || !p.wants(reach)) return;
    Color c = color_ ? *color_ : p.text_color;
    // Asked for at the device's pixel ratio, then drawn into the logical bounds.
    const QImage* img = icon_image(p.window()->app(), name_, bounds.size(),
                                   p.qpainter().device()->devicePixelRatioF(), c);
    if (img) p.qpainter().drawImage(QRectF(bounds.x, bounds.y, bounds.w, bounds.h), *img);
}

// ---- Canvas

YGNodeRef CanvasElement::request_layout(LayoutCx& cx) {
    return styled_node(cx);
}

namespace {
const Box* canvas_holder_now = nullptr;
}  // namespace

const Box* detail::canvas_holder() {
    return canvas_holder_now;
}

void CanvasElement::prepaint(PrepaintCx& cx) {
    Element::prepaint(cx);
    cx.window.set_content_mask(cx.mask);
    // Saved and put back rather than cleared, so a canvas prepainted inside another's step does
    // not lose the outer holder.
    const Box* outer = std::exchange(canvas_holder_now, cx.parent);
    // Whatever the step returns is kept for this frame and handed to the parts and paint
    // functions.
    state_ = pre_ ? pre_(bounds, cx.window) : std::any{};
    canvas_holder_now = outer;
}

// Declares the whole canvas as one part. The caller must change the key whenever the drawing would
// differ, because nothing else here but the bounds, opacity and clip tells a change apart.
CanvasElement& CanvasElement::parts(uint64_t key) {
    parts_ = [key](Rect b, const std::any&, std::vector<PaintItem>& out) {
        out.push_back({b, PaintKey(key).add(b).value()});
    };
    return *this;
}

CanvasElement measuring_canvas(std::function<void(Rect, Window&)> seen) {
    CanvasElement c(
        [seen = std::move(seen)](Rect r, Window& w) -> std::any {
            seen(r, w);
            return {};
        },
        [](Rect, std::any&, Painter&) {});
    // An empty parts function lists nothing, so the reach stays empty and the canvas causes no
    // repaint. Without it, Element::list would give it a new key each frame.
    c.parts([](Rect, const std::any&, std::vector<PaintItem>&) {});
    c.absolute().top(px(0)).left(px(0)).size(full());
    return c;
}

void CanvasElement::list(ListCx& cx) {
    reach = {};
    if (!paint_) return;
    if (!parts_) {
        Element::list(cx);
        return;
    }
    // Cleared, not remade, so its storage is reused.
    scratch_.clear();
    parts_(bounds, state_, scratch_);
    for (const PaintItem& part : scratch_) {
        const Rect r = paint_cover(part.rect, 1, mask);
        if (r.empty()) continue;
        cx.items->push_back({r, PaintKey(5).add(part.key).add(cx.opacity).add(cx.clip).value()});
        reach = united(reach, r);
    }
}

void CanvasElement::paint(Painter& p) {
    if (paint_ && p.wants(reach)) paint_(bounds, state_, p);
}

// ---- Deferred

YGNodeRef DeferredElement::request_layout(LayoutCx& cx) {
    DeferredElement* prev = same_kind<DeferredElement>(cx.prev);
    cx.prev = prev ? prev->child_.get() : nullptr;
    // The node is borrowed: the child owns and frees it. commit_layout drops this pointer, and
    // release_layout goes to the child, so it is not freed twice.
    node_ = child_->request_layout(cx);
    kept_node = child_->kept_node;
    return node_;
}

void DeferredElement::commit_layout() {
    child_->commit_layout();
    local = child_->local;
    node_ = nullptr;
}

void DeferredElement::release_layout() {
    child_->release_layout();
}

void DeferredElement::prepaint(PrepaintCx& cx) {
    Element::prepaint(cx);
    // Keeps the origin and path of its place in the tree, so the layer still follows its anchor
    // when prepaint_later runs.
    saved_ = std::make_unique<PrepaintCx>(cx);
    // A floating layer stands over the panel it belongs to: the clip and the scroll frame
    // around its place do not cut it, only the window's edges.
    const Size vp = cx.window.viewport();
    saved_->mask = mask = Rect{0, 0, vp.w, vp.h};
    cx.window.note_deferred(this);
}

void DeferredElement::prepaint_later() {
    if (saved_) child_->prepaint(*saved_);
}

void DeferredElement::list(ListCx& cx) {
    // The child is listed and painted after the whole tree, in this state.
    reach = {};
    // Remembered because the walk's inherited colour and opacity are gone by the time the child is
    // drawn.
    text_color = cx.text_color;
    paint_opacity = cx.opacity;
}

void DeferredElement::paint(Painter&) {}

// ---- Embedded view

YGNodeRef ViewElement::request_layout(LayoutCx& cx) {
    ViewElement* prev = same_kind<ViewElement>(cx.prev);
    if (view_) {
        // The view is rendered during layout, so its tree exists before any later step. An empty
        // result falls back to a plain div, which lets those steps use tree_ without a check.
        tree_ = view_.render(cx.window);
        cx.window.note_rendered(view_.entity);
    }
    if (!tree_) tree_ = div();
    cx.prev = prev && prev->tree_ ? prev->tree_.get() : nullptr;
    node_ = tree_->request_layout(cx);
    // Passed up because the parent box checks this wrapper, not the tree inside, when deciding
    // whether its child list is unchanged.
    kept_node = tree_->kept_node;
    return node_;
}

void ViewElement::commit_layout() {
    tree_->commit_layout();
    local = tree_->local;
    node_ = nullptr;
}

void ViewElement::release_layout() {
    // Unlike the other steps, this may meet a view that was never laid out and so has no tree.
    if (tree_) tree_->release_layout();
}

void ViewElement::prepaint(PrepaintCx& cx) {
    // The tree gets the same context, not one moved to this element's origin, because its local
    // box is already relative to the parent.
    tree_->prepaint(cx);
    bounds = tree_->bounds;
    mask = cx.mask;
}

void ViewElement::list(ListCx& cx) {
    tree_->list(cx);
    reach = tree_->reach;
}

void ViewElement::paint(Painter& p) {
    tree_->paint(p);
}

}  // namespace tavelin::ui
