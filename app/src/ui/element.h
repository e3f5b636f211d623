#pragma once
// The element tree a view's render returns. Elements are built fresh on every render, laid out
// by Yoga, prepainted (bounds, hitboxes, recorders) and painted; the window keeps the last tree
// for hit-testing and for repaints that need no new render (hover, cursor, tooltips).
#include <yoga/Yoga.h>

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "ui/action.h"
#include "ui/events.h"
#include "ui/paint_list.h"
#include "ui/style.h"
#include "ui/text.h"

namespace tavelin::ui {

class App;
class Window;
class Element;
class Painter;
class Box;
struct ElementState;

// Identifies an element across frames (with its ancestors' ids): a name, a name with a
// number ("clip-7"), or a number.
class ElementId {
public:
    ElementId(const char* name) : name_(name) {}
    ElementId(std::string name) : name_(std::move(name)) {}
    ElementId(std::string_view name) : name_(name) {}
    ElementId(std::string_view name, uint64_t number) : name_(name), number_(number) {}
    explicit ElementId(uint64_t number) : number_(number) {}
    std::string text() const;
    uint64_t hash() const;
    friend bool operator==(const ElementId&, const ElementId&) = default;

private:
    std::string name_;
    std::optional<uint64_t> number_;
};

// Owns one element. Built from any element value (moved out of it: builders are single use).
class AnyElement {
public:
    AnyElement() = default;
    template <class E>
    requires std::derived_from<E, Element> AnyElement(std::unique_ptr<E> e) : p_(std::move(e)) {}
    template <class E>
    requires std::derived_from<std::remove_cvref_t<E>, Element> AnyElement(E&& e)
        : p_(std::make_unique<std::remove_cvref_t<E>>(std::move(e))) {}
    Element* get() const { return p_.get(); }
    Element* operator->() const { return p_.get(); }
    explicit operator bool() const { return p_ != nullptr; }
    std::unique_ptr<Element> release() { return std::move(p_); }

private:
    std::unique_ptr<Element> p_;
};

// A rendered view: its entity and its render entry.
struct AnyView {
    uint64_t entity = 0;
    std::shared_ptr<void> keep;
    std::function<AnyElement(Window&)> render;
    explicit operator bool() const { return static_cast<bool>(render); }
};

struct LayoutCx {
    Window& window;
    App& app;
    YGConfigRef config;
    float rem;
    // The inherited text style; owned by an ancestor box (or the window) for the whole frame.
    const TextStyle* text;
    // The element in the same place of the last frame's tree, if any: its Yoga node is taken
    // over when nothing Yoga reads has changed, so unchanged subtrees keep their layout.
    Element* prev = nullptr;
    // Scratch for boxes gathering their children's nodes.
    std::vector<YGNodeRef> nodes;
    // Nodes made new and taken over in this layout.
    size_t made = 0, taken = 0;
};

struct Hitbox {
    Box* box;
    Rect bounds;
    Rect mask;
};

struct PrepaintCx {
    Window& window;
    Point origin;
    Rect mask;
    float opacity = 1;
    uint64_t path = 0;
    std::vector<Hitbox>* hitboxes;
    Box* parent = nullptr;
};

class Element {
public:
    Element() = default;
    // Moving keeps building cheap: a copy would duplicate the style.
    Element(Element&&) = default;
    Element& operator=(Element&&) = default;
    virtual ~Element() = default;
    virtual YGNodeRef request_layout(LayoutCx& cx) = 0;
    // Reads the laid-out box of node_ (and of children) once Yoga has run.
    virtual void commit_layout();
    // Frees the Yoga nodes this subtree still owns (those the next frame did not take over).
    virtual void release_layout();
    virtual void prepaint(PrepaintCx& cx);
    virtual void paint(Painter& p) = 0;
    // Whether paint would draw nothing and change nothing, from the last prepaint alone.
    virtual bool paints_nothing() const { return false; }
    // After prepaint: adds what paint will draw to cx's list and sets reach. An element of
    // unknown kind is painted again every frame.
    virtual void list(ListCx& cx);

    Style style;
    // Whether the last request_layout took over the last frame's node for this place.
    bool kept_node = false;
    Rect local;   // relative to the parent's box
    Rect bounds;  // window coordinates of the last prepaint
    Rect mask;    // the part of the window its ancestors leave visible
    // The pixels this element and its subtree may paint, from the last list pass.
    Rect reach;

protected:
    // Owned from layout until the next frame takes it over or it is released.
    YGNodeRef node_ = nullptr;
    YGNodeRef styled_node(LayoutCx& cx);
};

// Fluent layout and paint setters shared by every element kind.
template <class Self>
class Styled {
public:
    Self& row() {
        return set([](Style& s) { s.direction = Direction::Row; });
    }
    Self& col() {
        return set([](Style& s) { s.direction = Direction::Column; });
    }
    Self& wrap() {
        return set([](Style& s) { s.wrap = true; });
    }
    Self& justify(Justify j) {
        return set([&](Style& s) { s.justify = j; });
    }
    Self& items(Align a) {
        return set([&](Style& s) { s.align_items = a; });
    }
    Self& self_align(Align a) {
        return set([&](Style& s) { s.align_self = a; });
    }
    Self& content(Align a) {
        return set([&](Style& s) { s.align_content = a; });
    }
    Self& center() {
        return set([](Style& s) {
            s.justify = Justify::Center;
            s.align_items = Align::Center;
        });
    }
    Self& gap(Len g) {
        return set([&](Style& s) { s.gap_x = s.gap_y = g; });
    }
    Self& gap_x(Len g) {
        return set([&](Style& s) { s.gap_x = g; });
    }
    Self& gap_y(Len g) {
        return set([&](Style& s) { s.gap_y = g; });
    }
    Self& grow(float g = 1) {
        return set([&](Style& s) { s.grow = g; });
    }
    Self& shrink(float v = 1) {
        return set([&](Style& s) { s.shrink = v; });
    }
    Self& basis(Len b) {
        return set([&](Style& s) { s.basis = b; });
    }
    // Grows and shrinks from a zero basis.
    Self& flex1() {
        return set([](Style& s) {
            s.grow = 1;
            s.shrink = 1;
            s.basis = px(0);
        });
    }
    Self& w(Len v) {
        return set([&](Style& s) { s.w = v; });
    }
    Self& h(Len v) {
        return set([&](Style& s) { s.h = v; });
    }
    Self& size(Len v) {
        return set([&](Style& s) { s.w = s.h = v; });
    }
    Self& min_w(Len v) {
        return set([&](Style& s) { s.min_w = v; });
    }
    Self& min_h(Len v) {
        return set([&](Style& s) { s.min_h = v; });
    }
    Self& max_w(Len v) {
        return set([&](Style& s) { s.max_w = v; });
    }
    Self& max_h(Len v) {
        return set([&](Style& s) { s.max_h = v; });
    }
    Self& p(Len v) {
        return set([&](Style& s) { s.padding = Edges<Len>::all(v); });
    }
    Self& p(Edges<Len> v) {
        return set([&](Style& s) { s.padding = v; });
    }
    Self& px_(Len v) {
        return set([&](Style& s) { s.padding.left = s.padding.right = v; });
    }
    Self& py(Len v) {
        return set([&](Style& s) { s.padding.top = s.padding.bottom = v; });
    }
    Self& m(Len v) {
        return set([&](Style& s) { s.margin = Edges<Len>::all(v); });
    }
    Self& m(Edges<Len> v) {
        return set([&](Style& s) { s.margin = v; });
    }
    Self& absolute() {
        return set([](Style& s) { s.position = Position::Absolute; });
    }
    Self& relative() {
        return set([](Style& s) { s.position = Position::Relative; });
    }
    Self& inset(Edges<std::optional<Len>> v) {
        return set([&](Style& s) { s.inset = v; });
    }
    Self& top(Len v) {
        return set([&](Style& s) { s.inset.top = v; });
    }
    Self& left(Len v) {
        return set([&](Style& s) { s.inset.left = v; });
    }
    Self& right(Len v) {
        return set([&](Style& s) { s.inset.right = v; });
    }
    Self& bottom(Len v) {
        return set([&](Style& s) { s.inset.bottom = v; });
    }
    Self& clip() {
        return set([](Style& s) { s.overflow = Overflow::Hidden; });
    }
    Self& hidden(bool h = true) {
        return set([&](Style& s) { s.hidden = h; });
    }

    Self& bg(Color c) {
        return set([&](Style& s) { s.bg = c; });
    }
    Self& bg(Gradient g) {
        return set([&](Style& s) { s.bg = g; });
    }
    Self& border(Edges<float> w, Color c, Stroke st = Stroke::Solid) {
        return set([&](Style& s) {
            s.border = w;
            s.border_color = c;
            s.border_style = st;
        });
    }
    Self& border(float w, Color c, Stroke st = Stroke::Solid) {
        return border(Edges<float>::all(w), c, st);
    }
    Self& radius(Corners<float> r) {
        return set([&](Style& s) { s.radius = r; });
    }
    Self& radius(float r) { return radius(Corners<float>::all(r)); }
    Self& shadows(std::vector<Shadow> v) {
        return set([&](Style& s) { s.shadows = std::move(v); });
    }
    Self& opacity(float o) {
        return set([&](Style& s) { s.opacity = o; });
    }
    Self& cursor(Cursor c) {
        return set([&](Style& s) { s.cursor = c; });
    }
    Self& text(TextDelta d) {
        return set([&](Style& s) { s.text = std::move(d); });
    }
    Self& text_color(Color c) {
        return set([&](Style& s) { s.text.color = c; });
    }
    Self& text_size(float v) {
        return set([&](Style& s) { s.text.size = v; });
    }
    // A size kept to the fraction rather than rounded to a whole pixel.
    Self& exact_text_size(float v) {
        return set([&](Style& s) {
            s.text.size = v;
            s.text.exact_size = true;
        });
    }
    Self& kerning(bool on) {
        return set([&](Style& s) { s.text.kerning = on; });
    }
    Self& weight(int v) {
        return set([&](Style& s) { s.text.weight = v; });
    }
    Self& family(std::string f) {
        return set([&](Style& s) { s.text.family = std::move(f); });
    }
    Self& line_height(LineHeight lh) {
        return set([&](Style& s) { s.text.line_height = lh; });
    }
    Self& text_center() {
        return set([](Style& s) { s.text.align = TextAlign::Center; });
    }
    Self& ellipsis() {
        return set([](Style& s) {
            s.text.ellipsis = true;
            s.text.wrap = false;
        });
    }
    Self& nowrap() {
        return set([](Style& s) { s.text.wrap = false; });
    }

private:
    template <class F>
    Self& set(F f) {
        auto& self = static_cast<Self&>(*this);
        f(self.style);
        return self;
    }
};

// A view-owned vertical scroll position: offset y runs from 0 down to -max.
class ScrollHandle {
public:
    struct State {
        float offset = 0, max = 0, visible = 0;
    };
    ScrollHandle() : s_(std::make_shared<State>()) {}
    float offset() const { return s_->offset; }
    float max_offset() const { return s_->max; }
    float visible_height() const { return s_->visible; }
    void set_offset(float y) { s_->offset = std::clamp(y, -s_->max, 0.0f); }
    State& state() const { return *s_; }

private:
    std::shared_ptr<State> s_;
};

// Keyboard focus is held by handles; an element tracking one is focusable.
class FocusHandle {
public:
    FocusHandle();
    uint64_t id() const { return *id_; }
    friend bool operator==(const FocusHandle& a, const FocusHandle& b) { return a.id() == b.id(); }

private:
    std::shared_ptr<uint64_t> id_;
};

template <class E>
using Handler = std::function<void(const E&, Window&)>;

struct DragPayload {
    std::type_index type = typeid(void);
    std::any value;
};

// A box's action listeners, heard in this order.
using ActionListeners =
    std::vector<std::pair<std::type_index, std::function<void(const Action&, Window&)>>>;

template <class A>
void add_action(ActionListeners& to, std::function<void(const A&, Window&)> f) {
    to.emplace_back(typeid(A), [f = std::move(f)](const Action& a, Window& w) {
        f(static_cast<const A&>(a), w);
    });
}

struct Interactivity {
    Handler<ClickEvent> click;
    std::vector<std::pair<MouseButton, Handler<MouseDownEvent>>> down;
    std::vector<std::pair<MouseButton, Handler<MouseUpEvent>>> up;
    std::vector<std::pair<MouseButton, Handler<MouseUpEvent>>> up_outside;
    std::vector<Handler<MouseMoveEvent>> move;
    std::vector<Handler<ScrollWheelEvent>> wheel;
    std::function<void(bool, Window&)> hover_changed;
    std::vector<Handler<KeyDownEvent>> key_down;
    std::vector<Handler<KeyUpEvent>> key_up;
    ActionListeners actions;
    // Listeners its owner built once and keeps across frames, heard after the box's own.
    std::shared_ptr<const ActionListeners> kept_actions;
    std::optional<DragPayload> drag;
    std::function<AnyView(const DragPayload&, Window&)> drag_preview;
    std::vector<std::pair<std::type_index, std::function<void(const std::any&, Point, Window&)>>>
        drag_over;
    std::vector<std::pair<std::type_index, std::function<void(const std::any&, Point, Window&)>>>
        drop;
    Handler<PathsDroppedEvent> paths_dropped;
    std::function<AnyView(Window&, App&)> tooltip;
    std::vector<std::pair<uint64_t, std::function<void(Window&)>>> blur;
    std::optional<PaintDelta> hover_style;
    bool occlude = false;
};

class Box : public Element, public Styled<Box> {
public:
    Box() = default;
    Box(Box&&) = default;
    // Builders are single use: `Box b = div().row();` takes the chain's box over.
    Box(Box& other) : Box(std::move(other)) {}
    Box& operator=(Box&&) = default;

    Box& id(ElementId id);
    Box& key_context(std::string_view contexts);
    Box& track_focus(const FocusHandle& h);
    Box& scroll_y();
    Box& scroll_y(ScrollHandle h);
    // Blocks presses and hover from reaching what lies under this box.
    Box& occlude();
    Box& hover(PaintDelta d);

    Box& on_click(Handler<ClickEvent> f);
    Box& on_down(MouseButton b, Handler<MouseDownEvent> f);
    Box& on_up(MouseButton b, Handler<MouseUpEvent> f);
    // A release of the button anywhere outside this box.
    Box& on_up_outside(MouseButton b, Handler<MouseUpEvent> f);
    Box& on_move(Handler<MouseMoveEvent> f);
    Box& on_wheel(Handler<ScrollWheelEvent> f);
    Box& on_hover(std::function<void(bool, Window&)> f);
    Box& on_key_down(Handler<KeyDownEvent> f);
    Box& on_key_up(Handler<KeyUpEvent> f);
    // Runs when focus leaves the handle (the focused element was the one tracking it).
    Box& on_blur(const FocusHandle& h, std::function<void(Window&)> f);
    template <class A>
    Box& on_action(std::function<void(const A&, Window&)> f) {
        add_action<A>(inter().actions, std::move(f));
        return *this;
    }
    // A table of listeners that outlives the frame: a box rebuilt every frame with the same
    // many actions shares it instead of making each listener anew.
    Box& on_actions(std::shared_ptr<const ActionListeners> table);
    template <class T>
    Box& draggable(T value, std::function<AnyView(const T&, Window&)> preview) {
        inter().drag = DragPayload{typeid(T), std::move(value)};
        inter().drag_preview = [preview = std::move(preview)](const DragPayload& p, Window& w) {
            return preview(std::any_cast<const T&>(p.value), w);
        };
        return *this;
    }
    template <class T>
    Box& on_drag_over(std::function<void(const T&, Point, Window&)> f) {
        inter().drag_over.emplace_back(typeid(T),
                                       [f = std::move(f)](const std::any& v, Point p, Window& w) {
                                           f(std::any_cast<const T&>(v), p, w);
                                       });
        return *this;
    }
    template <class T>
    Box& on_drop(std::function<void(const T&, Point, Window&)> f) {
        inter().drop.emplace_back(typeid(T),
                                  [f = std::move(f)](const std::any& v, Point p, Window& w) {
                                      f(std::any_cast<const T&>(v), p, w);
                                  });
        return *this;
    }
    Box& on_paths_dropped(Handler<PathsDroppedEvent> f);
    // Builds a new tip view each time the tooltip shows; needs an id.
    Box& tooltip(std::function<AnyView(Window&, App&)> f);

    Box& child(AnyElement e);
    Box& children(std::vector<AnyElement> es);

    // Internal, for the window and the painter.
    YGNodeRef request_layout(LayoutCx& cx) override;
    void commit_layout() override;
    void release_layout() override;
    void prepaint(PrepaintCx& cx) override;
    void paint(Painter& p) override;
    bool paints_nothing() const override { return quiet_; }
    void list(ListCx& cx) override;

    const std::optional<ElementId>& element_id() const { return id_; }
    const std::vector<std::string>& contexts() const { return contexts_; }
    const std::optional<FocusHandle>& focus() const { return focus_; }
    Interactivity* interactivity() const { return inter_.get(); }
    uint64_t path() const { return path_; }
    bool hovered() const { return hovered_; }
    void set_hovered(bool h) { hovered_ = h; }
    bool is_scroll() const { return style.overflow == Overflow::ScrollY; }
    ScrollHandle::State* scroll_state() const { return scroll_; }
    Box* parent() const { return parent_; }
    const std::vector<AnyElement>& kids() const { return children_; }

private:
    Interactivity& inter();
    std::optional<ElementId> id_;
    std::vector<std::string> contexts_;
    std::optional<FocusHandle> focus_;
    std::optional<ScrollHandle> scroll_handle_;
    std::unique_ptr<Interactivity> inter_;
    std::vector<AnyElement> children_;
    uint64_t path_ = 0;
    bool hovered_ = false;
    // Out of sight with nothing inside that draws: paint skips the whole subtree.
    bool quiet_ = false;
    float content_h_ = 0;
    // The pixels of this box's own background, border and shadows.
    Rect own_;
    ScrollHandle::State* scroll_ = nullptr;
    Box* parent_ = nullptr;
    std::unique_ptr<TextStyle> text_style_;
};

// A new box: `div().col().gap(px(8)).child(text("Hello"))`.
inline Box div() {
    return Box();
}

class TextElement : public Element, public Styled<TextElement> {
public:
    TextElement(std::string text, std::vector<Run> runs = {});
    YGNodeRef request_layout(LayoutCx& cx) override;
    void paint(Painter& p) override;
    bool paints_nothing() const override {
        return text_.empty() || bounds.intersected(mask).empty();
    }
    void list(ListCx& cx) override;
    const TextStyle& resolved() const { return *resolved_; }
    const std::string& content() const { return text_; }

private:
    static YGSize measure(YGNodeConstRef node, float w, YGMeasureMode wm, float h,
                          YGMeasureMode hm);
    std::string text_;
    std::vector<Run> runs_;
    const TextStyle* resolved_ = nullptr;
    std::unique_ptr<TextStyle> own_;
    // The one-line width, measured once per layout.
    float natural_ = -1;
    int natural_lines_ = 1;
    // What the list pass laid out for paint.
    std::shared_ptr<QTextLayout> shown_;
    std::string elided_;
    Color colour_;
};

inline TextElement text(std::string s) {
    return TextElement(std::move(s));
}
inline TextElement styled(std::string s, std::vector<Run> runs) {
    return TextElement(std::move(s), std::move(runs));
}

// An SVG from the asset source ("icons/<name>.svg") drawn as a one-colour mask: in its own
// colour when it has one, else in the inherited text colour. A missing icon is an empty box.
class IconElement : public Element, public Styled<IconElement> {
public:
    IconElement(std::string name, float w, float h);
    IconElement& color(Color c) {
        color_ = c;
        return *this;
    }
    YGNodeRef request_layout(LayoutCx& cx) override;
    void paint(Painter& p) override;
    bool paints_nothing() const override { return bounds.intersected(mask).empty(); }
    void list(ListCx& cx) override;

private:
    std::string name_;
    std::optional<Color> color_;
    Color inherited_;
};

inline IconElement icon(std::string name, float w, float h) {
    return IconElement(std::move(name), w, h);
}

// A prepaint step and a paint step with the element's final bounds. What prepaint returns is
// handed to paint.
class CanvasElement : public Element, public Styled<CanvasElement> {
public:
    using PrepaintFn = std::function<std::any(Rect, Window&)>;
    using PaintFn = std::function<void(Rect, std::any&, Painter&)>;
    // Adds the canvas's parts (window coordinates) with keys over what decides their pixels;
    // handed the bounds and what prepaint returned.
    using PartsFn = std::function<void(Rect, const std::any&, std::vector<PaintItem>&)>;
    CanvasElement(PrepaintFn pre, PaintFn paint) : pre_(std::move(pre)), paint_(std::move(paint)) {}
    // Without parts a canvas is painted again every frame, over its bounds.
    CanvasElement& parts(PartsFn f) {
        parts_ = std::move(f);
        return *this;
    }
    // One part over the bounds whose pixels depend on key alone.
    CanvasElement& parts(uint64_t key);
    YGNodeRef request_layout(LayoutCx& cx) override;
    void prepaint(PrepaintCx& cx) override;
    void paint(Painter& p) override;
    void list(ListCx& cx) override;

private:
    PrepaintFn pre_;
    PaintFn paint_;
    PartsFn parts_;
    std::any state_;
    std::vector<PaintItem> scratch_;
};

inline CanvasElement canvas(CanvasElement::PrepaintFn pre, CanvasElement::PaintFn paint) {
    return CanvasElement(std::move(pre), std::move(paint));
}

// Laid out in place, painted (and hit) above the rest of the frame; a higher priority paints
// later.
class DeferredElement : public Element {
public:
    DeferredElement(AnyElement child, int priority)
        : child_(std::move(child)), priority_(priority) {}
    YGNodeRef request_layout(LayoutCx& cx) override;
    void commit_layout() override;
    void release_layout() override;
    void prepaint(PrepaintCx& cx) override;
    void paint(Painter& p) override;
    void list(ListCx& cx) override;
    Element* child() const { return child_.get(); }
    int priority() const { return priority_; }
    // Prepaints the child with the context it was reached in, after the main tree.
    void prepaint_later();
    Color text_color;
    float paint_opacity = 1;

private:
    AnyElement child_;
    int priority_;
    std::unique_ptr<PrepaintCx> saved_;
};

inline DeferredElement deferred(AnyElement child, int priority = 1) {
    return DeferredElement(std::move(child), priority);
}

// Another view drawn inside this one.
class ViewElement : public Element {
public:
    explicit ViewElement(AnyView v) : view_(std::move(v)) {}
    YGNodeRef request_layout(LayoutCx& cx) override;
    void commit_layout() override;
    void release_layout() override;
    void prepaint(PrepaintCx& cx) override;
    void paint(Painter& p) override;
    void list(ListCx& cx) override;

private:
    AnyView view_;
    AnyElement tree_;
};

inline ViewElement view_element(AnyView v) {
    return ViewElement(std::move(v));
}

}  // namespace tavelin::ui
