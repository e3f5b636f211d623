/*
 * Takes one window from views to pixels and keeps its pointer, tooltip and focus state. draw_frame
 * runs the steps in order: render and layout when needed, prepaint, hover, a list of paint items,
 * then painting into kept_ where that list differs from the last one. paint_frame copies kept_ to
 * the screen. Hitboxes, focus and hover state hold raw Box pointers into the tree, so a new tree
 * has to be prepainted before they are used again. Hover and next-frame callbacks are posted with
 * the window's id and look it up again, as it may be gone by then.
 */
#include "ui/window.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QInputMethod>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/app.h"
#include "ui/element_tags.h"
#include "ui/layout.h"
#include "ui/native_window.h"
#include "ui/painter.h"

namespace tavelin::ui {

namespace {
// Static because layout contexts hold a pointer to it rather than a copy.
const TextStyle& default_text_style() {
    static const TextStyle s;
    return s;
}

// A changed region is painted into an image of its own size, then copied into the kept frame.
// Clipped to a region of the whole frame instead, every glyph drawn there would make the
// raster engine build span lists for every row of the frame (tens of microseconds a key in
// a tall window). Images of recent sizes are kept; painting runs on the GUI thread only.
QImage& scratch_image(QSize size, qreal dpr) {
    // The returned reference holds until the next call, which may clear the list, erase its first
    // entry or make it grow. Sizes are in device pixels, and the pixels of a reused image are
    // whatever was painted there last, so the caller has to cover all of them.
    static std::vector<QImage> kept;
    for (QImage& img : kept)
        if (img.size() == size && img.devicePixelRatio() == dpr) return img;
    // At most one large image is kept.
    constexpr std::size_t kMost = 8;
    constexpr qint64 kLarge = 256 * 256;
    // The area is computed in 64 bits. 300 x 300 is 90000, above 65536, so a new image of that
    // size empties the list first; a small one only pushes out the oldest entry once eight are
    // kept.
    if (qint64(size.width()) * size.height() > kLarge)
        kept.clear();
    else if (kept.size() >= kMost)
        kept.erase(kept.begin());
    kept.emplace_back(size, QImage::Format_ARGB32_Premultiplied);
    kept.back().setDevicePixelRatio(dpr);
    return kept.back();
}
}  // namespace

// The native window is set up completely before the root view is built, since the builder gets
// this window and may ask for its size or scale. It is shown last, so that a first frame finds the
// root in place.
Window::Window(App& app, uint64_t id, const WindowOptions& options,
               std::function<AnyView(Window&, App&)> root)
    : app_(app),
      id_(id),
      options_(options),
      native_(std::make_unique<NativeWindow>(*this)),
      root_builder_(std::move(root)) {
    native_->setTitle(QString::fromStdString(options.title));
    if (!options.app_id.empty()) {
        // Qt keeps this name for the whole application, so the last window created with an app_id
        // sets it for all.
        QGuiApplication::setDesktopFileName(QString::fromStdString(options.app_id));
    }
    Qt::WindowFlags flags = options.kind == WindowOptions::Kind::PopUp ? Qt::Tool : Qt::Window;
    if (options.decorations == WindowOptions::Decorations::None) flags |= Qt::FramelessWindowHint;
    if (!options.focus) flags |= Qt::WindowDoesNotAcceptFocus;
    if (!options.minimizable)
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    native_->setFlags(flags);
    native_->resize(static_cast<int>(std::lround(options.size.w)),
                    static_cast<int>(std::lround(options.size.h)));
    native_->setMinimumSize(QSize(static_cast<int>(std::lround(options.min_size.w)),
                                  static_cast<int>(std::lround(options.min_size.h))));
    // Equal minimum and maximum sizes are what makes the window fixed; this replaces the min_size
    // set just above.
    if (!options.resizable)
        native_->setMaximumSize(native_->size()), native_->setMinimumSize(native_->size());
    if (options.origin) {
        native_->setPosition(static_cast<int>(std::lround(options.origin->x)),
                             static_cast<int>(std::lround(options.origin->y)));
    }
    root_ = root_builder_(*this, app_);
    if (options.show) native_->show();
}

Window::~Window() {
    // The timer's callback captures this, so it has to be stopped before anything is torn down.
    tooltip_timer_.cancel();
    // The views go first, while everything they may reach on their way out (the observer
    // list their subscriptions leave) still stands.
    tooltip_.reset();
    drag_.reset();
    drag_candidate_.reset();
    overlays_.clear();
    next_frame_.clear();
    if (tree_) tree_->release_layout();
    tree_.reset();
    free_garbage();
    root_ = {};
    root_builder_ = nullptr;
}

// Destroys the trees replaced by newer ones. Nothing may still point into them, which holds once
// the frame after the replacement has been prepainted, or when a new frame begins.
void Window::free_garbage() {
    tree_garbage_.clear();
}

QWindow* Window::qwindow() const {
    return native_.get();
}

Size Window::viewport() const {
    return {static_cast<float>(native_->width()), static_cast<float>(native_->height())};
}

float Window::scale() const {
    return static_cast<float>(native_->devicePixelRatio());
}

Rect Window::bounds() const {
    QRect g = native_->geometry();
    return {static_cast<float>(g.x()), static_cast<float>(g.y()), static_cast<float>(g.width()),
            static_cast<float>(g.height())};
}

// In Qt's device-independent pixels, and a zero size when the window has no screen.
Size Window::display_size() const {
    QScreen* s = native_->screen();
    if (!s) return {};
    return {static_cast<float>(s->size().width()), static_cast<float>(s->size().height())};
}

Size Window::primary_display_size() const {
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return {};
    return {static_cast<float>(s->size().width()), static_cast<float>(s->size().height())};
}

bool Window::active() const {
    return native_->isActive();
}
void Window::activate() {
    // A minimized window is brought back first: asking for activation alone leaves it hidden.
    if (native_->windowStates() & Qt::WindowMinimized) native_->showNormal();
    native_->requestActivate();
}
void Window::minimize() {
    native_->showMinimized();
}
void Window::close() {
    native_->close();
}
void Window::start_move() {
    native_->startSystemMove();
}
void Window::set_title(const std::string& t) {
    native_->setTitle(QString::fromStdString(t));
}

// Runs the views again in the next frame, whereas repaint() alone draws the tree that is already
// there.
void Window::refresh() {
    needs_render_ = true;
    repaint();
}

// A paint-device window paints on an update request only once marked dirty; update() does
// both.
void Window::repaint(Repaint how) {
    // The flag stays set until a frame is drawn, so a later request for a plain repaint does not
    // weaken it.
    if (how == Repaint::Whole) needs_whole_ = true;
    native_->update();
}

// The callback is posted after the next frame is drawn. The repaint makes sure there is such a
// frame even when nothing else changed.
void Window::next_frame(std::function<void(Window&)> f) {
    next_frame_.push_back(std::move(f));
    repaint();
}

// The subscription finds the window by id and the observer by key, not by pointer or position. It
// can therefore outlive the window, in which case dropping it does nothing, and other observers
// may come and go without disturbing it.
Subscription Window::observe_active(std::function<void(bool, Window&)> f) {
    uint64_t key = ++observer_keys_;
    active_observers_.emplace_back(key, std::move(f));
    App* app = &app_;
    uint64_t wid = id_;
    return Subscription([app, wid, key] {
        if (Window* w = app->window(wid))
            std::erase_if(w->active_observers_, [&](const auto& o) { return o.first == key; });
    });
}

bool Window::rendered(uint64_t entity) const {
    return std::find(rendered_.begin(), rendered_.end(), entity) != rendered_.end();
}

// Creates the state on first use and stamps it with the current frame number. draw_frame drops
// states with an older stamp after a render, so a reference must not be kept across frames.
ElementState& Window::state_for(uint64_t path) {
    auto& s = states_[path];
    s.frame = frame_number_;
    return s;
}

namespace {

// An id'd box keeps the state it has (a scroll offset, should it scroll again) while it is
// drawn; a state is made only when asked for, so the table holds scroll areas, not every box
// with an id.
void keep_states(std::unordered_map<uint64_t, ElementState>& states,
                 const std::vector<Hitbox>& boxes, uint64_t frame) {
    // Only boxes with an id are looked up, and find() is used because operator[] would create a
    // state for each of them.
    if (states.empty()) return;
    for (const Hitbox& h : boxes) {
        if (!h.box->element_id()) continue;
        if (auto it = states.find(h.box->path()); it != states.end()) it->second.frame = frame;
    }
}

}  // namespace

// The box must have a focus handle, as it is dereferenced here. If two boxes track the same one,
// the later call wins.
void Window::note_focus_element(Box* b) {
    focus_elements_[b->focus()->id()] = b;
}

void Window::release_image(uint64_t id) {
    images_.erase(id);
}

// ---- the frame

void Window::render_and_layout() {
    needs_render_ = false;
    // The number grows per render, not per drawn frame: a plain repaint keeps it, so states
    // stamped in the last render still count as current.
    ++frame_number_;
    rendered_.clear();
    AnyElement el;
    {
        // The scope covers both rendering and layout, and closes before the old tree is put aside.
        detail::UpdateScope scope(app_);
        if (root_) {
            el = root_.render(*this);
            note_rendered(root_.entity);
        }
        // A tree is needed from here on, so a missing root or an empty render becomes an empty
        // div.
        if (!el) el = div();
        // prev is a raw pointer into the last tree, which is why tree_ is replaced only after the
        // layout is finished. Nodes are offered for reuse only at the same rem, because lengths
        // given in rem would otherwise come out differently.
        LayoutCx cx{*this, app_, layout_config(), rem(), &default_text_style(), nullptr, {}, 0, 0};
        // The last tree's nodes serve again where nothing changed; the rest are freed.
        if (layout_rem_ == cx.rem) cx.prev = tree_.get();
        YGNodeRef n = el->request_layout(cx);
        Size vp = viewport();
        YGNodeCalculateLayout(n, vp.w, vp.h, YGDirectionLTR);
        el->commit_layout();
        // taken counts the nodes reused from the last tree. If it had 200 and 180 were taken, 20
        // remain there to be released; if all 200 were taken, there is nothing left to free.
        if (tree_ && cx.taken < layout_nodes_) tree_->release_layout();
        layout_nodes_ = cx.made + cx.taken;
        layout_rem_ = cx.rem;
    }
    // These pointers belong to the tree that is about to be put aside. update_hover fills the list
    // again from the new boxes.
    hovered_.clear();
    // The old tree and the Yoga nodes are freed after the frame is on screen.
    if (tree_) tree_garbage_.push_back(std::move(tree_));
    tree_ = std::shared_ptr<Element>(el.release());
    // Null when the root element is not a Box; the focus path then has no fallback and stays
    // empty.
    native_->root = dynamic_cast<Box*>(tree_.get());
}

namespace {

// Lays out a free-standing tree at its natural size (tooltips, drag previews).
std::shared_ptr<Element> layout_overlay(Window& w, App& app, AnyView& v, Size avail) {
    AnyElement el = v.render(w);
    if (!el) return nullptr;
    LayoutCx cx{w, app, layout_config(), w.rem(), &default_text_style(), nullptr, {}, 0, 0};
    YGNodeRef n = el->request_layout(cx);
    // Undefined width and height let Yoga size the tree by its content; avail has no influence.
    YGNodeCalculateLayout(n, YGUndefined, YGUndefined, YGDirectionLTR);
    (void)avail;
    // The results are committed to the elements before the Yoga nodes are released. No later frame
    // reuses these nodes, since an overlay is rendered anew in each prepaint.
    el->commit_layout();
    el->release_layout();
    return std::shared_ptr<Element>(el.release());
}

}  // namespace

void Window::prepaint_all() {
    // These lists are rebuilt in every frame, rendered or not, because they hold positions and raw
    // pointers.
    hitboxes_.clear();
    deferred_.clear();
    focus_elements_.clear();
    Size vp = viewport();
    Rect whole{0, 0, vp.w, vp.h};
    PrepaintCx cx{*this, {0, 0}, whole, 1, 0, &hitboxes_, nullptr};
    content_mask_ = whole;
    if (tree_) tree_->prepaint(cx);
    // Overlays prepaint after the main tree, lower priorities first, and before any paint.
    std::stable_sort(deferred_.begin(), deferred_.end(),
                     [](auto* a, auto* b) { return a->priority() < b->priority(); });
    // The loop goes by index, so it stays valid and reaches new entries should a prepaint append
    // to deferred_. Equal priorities keep the order in which they were collected, thanks to the
    // stable sort.
    for (size_t i = 0; i < deferred_.size(); ++i) deferred_[i]->prepaint_later();
    keep_states(states_, hitboxes_, frame_number_);
    native_->hits.reset(hitboxes_);

    overlays_.clear();
    auto place = [&](AnyView& v, Point at, bool keep_inside) {
        auto t = layout_overlay(*this, app_, v, vp);
        if (!t) return;
        Point pos = at;
        if (keep_inside) {
            // In an 800 x 600 window, a tooltip of 100 x 40 for a pointer at (750, 570) would
            // start at y 590 and end at 630, so it moves above the pointer to 570 - 40 - 8 = 522.
            // Its right edge would be at 850, so x becomes 800 - 100 - 4 = 696. The clamp to 0
            // comes last, so an oversized tooltip shows its top-left part.
            if (pos.x + t->local.w > vp.w) pos.x = vp.w - t->local.w - 4;
            if (pos.y + t->local.h > vp.h) pos.y = tooltip_anchor_.y - t->local.h - 8;
            pos.x = std::max(0.0f, pos.x);
            pos.y = std::max(0.0f, pos.y);
        }
        // Overlay hitboxes go into a list of their own that never reaches the hit index, so a
        // tooltip or drag preview does not catch the pointer. The list serves only to keep the
        // states of their boxes. Subtracting local cancels the offset from layout, so that the box
        // lands at pos.
        std::vector<Hitbox> none;
        PrepaintCx ocx{*this,  {pos.x - t->local.x, pos.y - t->local.y}, whole, 1, 0, &none,
                       nullptr};
        t->prepaint(ocx);
        keep_states(states_, none, frame_number_);
        overlays_.push_back(t);
    };
    if (drag_ && drag_->preview) place(drag_->preview, mouse_, false);
    if (tooltip_) place(*tooltip_, {tooltip_anchor_.x, tooltip_anchor_.y + kTooltipGap}, true);

    // The focus path of this frame: from the root to the element tracking the focus.
    focus_path_.clear();
    if (focused_) {
        auto it = focus_elements_.find(focused_->id());
        // The path is collected from the focused box upwards and then reversed. When the focused
        // element is not in this frame, the path is the root box alone.
        for (Box* b = it == focus_elements_.end() ? nullptr : it->second; b; b = b->parent())
            focus_path_.push_back(b);
        std::reverse(focus_path_.begin(), focus_path_.end());
    }
    if (focus_path_.empty()) {
        if (native_->root) focus_path_.push_back(native_->root);
    }
}

// Lists what the frame will paint so that it can be compared with the last one. Order, opacity and
// text color have to match paint_pass below: a difference left out of the list would not be
// repainted.
void Window::list_all() {
    items_.clear();
    ListCx cx{this, &items_, 1, TextStyle{}.color, 0};
    if (tree_) tree_->list(cx);
    for (DeferredElement* d : deferred_) {
        ListCx dcx{this, &items_, d->paint_opacity, d->text_color,
                   PaintKey(7).add(d->mask).value()};
        // The child is clipped to the mask when painted, so the mask is part of its key.
        d->child()->list(dcx);
    }
    for (auto& o : overlays_) {
        ListCx ocx{this, &items_, 1, TextStyle{}.color, 0};
        o->list(ocx);
    }
}

void Window::draw_frame() {
    auto& tags = ElementTags::instance();
    bool tagging = options_.publishes_tags && tags.enabled();
    if (tagging) tags.begin_frame();
    using clock = std::chrono::steady_clock;
    auto ms = [](clock::time_point a, clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    auto t0 = clock::now();
    // Frames drawn back to back, without the loop running between them, would otherwise pile
    // up every old tree.
    free_garbage();
    // Without a tree there is nothing to repaint, so the first frame renders in any case.
    bool rendered = needs_render_ || !tree_;
    if (rendered) render_and_layout();
    auto t1 = clock::now();
    // Whoever holds the input method registers again in this prepaint.
    bool had_input = input_.has_value();
    input_.reset();
    prepaint_all();
    auto t2 = clock::now();
    // State of elements that the new tree no longer has is dropped.
    if (rendered)
        std::erase_if(states_, [this](const auto& kv) { return kv.second.frame != frame_number_; });
    // No repaint is asked for: the hover styles set here are listed and painted in this same
    // frame. It has to follow the prepaint, which fills the hit index.
    update_hover(false);
    list_all();

    Size vp = viewport();
    qreal dpr = native_->devicePixelRatio();
    // The kept frame is sized in device pixels: 401 logical pixels at a scale of 1.5 are 601.5,
    // rounded to 602.
    QSize want(static_cast<int>(std::lround(vp.w * dpr)),
               static_cast<int>(std::lround(vp.h * dpr)));
    if (kept_.size() != want || kept_.devicePixelRatio() != dpr) {
        kept_ = QImage(want, QImage::Format_ARGB32_Premultiplied);
        kept_.setDevicePixelRatio(dpr);
        // The new image has undefined contents, so comparing items with the last frame would leave
        // parts of it unpainted.
        needs_whole_ = true;
    }
    if (resources_seen_ != app_.resources()) {
        resources_seen_ = app_.resources();
        needs_whole_ = true;
    }
    const Rect whole{0, 0, static_cast<float>(want.width() / dpr),
                     static_cast<float>(want.height() / dpr)};
    std::vector<Rect> damage;
    if (needs_whole_) {
        damage = {whole};
    } else {
        damage = damaged_rects(last_items_, items_, whole);
        float area = 0;
        for (const Rect& r : damage) area += r.w * r.h;
        // Past most of the window one pass costs less than several.
        if (area > 0.6f * whole.w * whole.h) damage = {whole};
    }
    const bool all = needs_whole_ || (damage.size() == 1 && damage[0] == whole);
    // Cleared before painting, so that a whole repaint requested while elements paint is kept for
    // the next frame.
    needs_whole_ = false;

    // Paints everything reaching r, over black, through q (clipped to r by the caller).
    auto paint_pass = [this](QPainter& q, Rect r, QRect clip) {
        // Source mode overwrites the old pixels, which matters for a reused scratch image. The
        // mode is set back before the elements paint, as they need blending.
        q.setCompositionMode(QPainter::CompositionMode_Source);
        q.fillRect(clip, Qt::black);
        q.setCompositionMode(QPainter::CompositionMode_SourceOver);
        Painter p(q, this);
        p.set_damage(r);
        p.set_opacity(1);
        p.text_color = TextStyle{}.color;
        if (tree_) tree_->paint(p);
        for (DeferredElement* d : deferred_) {
            // Deferred children are painted outside their parents, so the opacity, color and clip
            // they would have inherited are set again from what was stored.
            p.set_opacity(d->paint_opacity);
            p.text_color = d->text_color;
            p.push_clip(d->mask);
            d->child()->paint(p);
            p.pop_clip();
        }
        p.set_opacity(1);
        for (auto& o : overlays_) {
            p.text_color = TextStyle{}.color;
            o->paint(p);
        }
    };
    if (!damage.empty()) {
        QPainter q(&kept_);
        // Whole pixels of the frame are whole pixels of a region's own image only at whole
        // scales.
        const bool whole_scale = dpr == std::floor(dpr);
        for (const Rect& r : damage) {
            const QRect clip(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w),
                             static_cast<int>(r.h));
            if (clip.isEmpty()) continue;
            if (all) {
                paint_pass(q, r, clip);
            } else if (whole_scale) {
                // At a scale of 2 a region of 10 x 20 gets an image of 20 x 40. Moving the origin
                // by the clip's corner lets the elements paint in window coordinates. The inner
                // scope ends sq before the image is read.
                QImage& img = scratch_image(clip.size() * dpr, dpr);
                {
                    QPainter sq(&img);
                    sq.translate(-clip.x(), -clip.y());
                    paint_pass(sq, r, clip);
                }
                q.setCompositionMode(QPainter::CompositionMode_Source);
                q.drawImage(clip.topLeft(), img);
            } else {
                // At a scale of 1.5 a region starting at x = 3 begins at device pixel 4.5, which
                // no separate image could match, so it is painted in place under a clip.
                q.save();
                q.setClipRect(clip);
                paint_pass(q, r, clip);
                q.restore();
            }
        }
        q.end();
    }
    // last_items_ now describes what kept_ shows. The old list becomes the buffer that list_all
    // clears and fills next time.
    std::swap(last_items_, items_);
    if (tagging) tags.end_frame();
    auto t3 = clock::now();
    timing_ = {rendered, ms(t0, t1), ms(t1, t2), ms(t2, t3), std::move(damage), all};
    ++frames_;
    if (!tree_garbage_.empty()) {
        // Posted so that the old tree is destroyed after this frame is done rather than as part of
        // its time.
        App* app = &app_;
        uint64_t wid = id_;
        app_.post([app, wid] {
            if (Window* w = app->window(wid)) w->free_garbage();
        });
    }
    detail::trim_text_cache();
    if (had_input != input_.has_value() && native_->isActive()) {
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImCursorRectangle);
    }
    if (!next_frame_.empty()) {
        // The list is moved out before it runs, so a callback that calls next_frame again is
        // queued for the following frame instead of this round.
        auto callbacks = std::move(next_frame_);
        next_frame_.clear();
        App* app = &app_;
        uint64_t wid = id_;
        app_.post([app, wid, callbacks = std::move(callbacks)] {
            Window* w = app->window(wid);
            if (!w) return;
            detail::UpdateScope scope(*app);
            for (auto& f : callbacks) f(*w);
        });
    }
}

void Window::paint_frame(QPainter& q) {
    draw_frame();
    q.setCompositionMode(QPainter::CompositionMode_Source);
    // kept_ carries its device pixel ratio, so Qt draws it at its logical size, one image pixel to
    // one device pixel.
    q.drawImage(QPointF(0, 0), kept_);
    q.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

QImage Window::draw_to_image() {
    QImage img;
    draw_into(img);
    return img;
}

// The result shares its pixels with kept_ until one of them is written. Passing the same image
// again lets it go in time; another holder still sharing them makes the next painting copy the
// frame.
void Window::draw_into(QImage& img) {
    // Let go of the last frame first, or painting over it would copy it.
    img = QImage();
    draw_frame();
    img = kept_;
}

// Searches the main tree only, not tooltips or drag previews, and descends through boxes and
// deferred elements. With several boxes of the same id the last one in tree order wins; without a
// tree or a match the result is empty.
std::optional<Rect> Window::element_bounds(std::string_view id_text) const {
    std::optional<Rect> found;
    std::function<void(const Element*)> walk = [&](const Element* e) {
        // A deferred element's box is laid out in place, so it is looked up there too.
        if (auto* d = dynamic_cast<const DeferredElement*>(e)) return walk(d->child());
        auto* b = dynamic_cast<const Box*>(e);
        if (!b) return;
        if (b->element_id() && b->element_id()->text() == id_text) found = b->bounds;
        for (const auto& c : b->kids()) walk(c.get());
    };
    walk(tree_.get());
    return found;
}

// ---- hover, cursor, tooltip

std::vector<Box*> Window::hit_test(Point p) const {
    return native_->hits.at(p);
}

// Brings hover flags, callbacks, cursor and tooltip in line with the boxes under the pointer.
// repaint_on_change is false inside draw_frame, which is about to paint anyway.
void Window::update_hover(bool repaint_on_change) {
    static const std::vector<Box*> outside;
    HitIndex& index = native_->hits;
    const std::vector<Box*>& hits = mouse_inside_ ? index.at(mouse_) : outside;
    // Over the same boxes of the same prepaint nothing below would change: most moves end here.
    if (native_->hover_generation == index.generation() && hits == hovered_) return;
    native_->hover_generation = index.generation();
    bool visual = false;
    std::vector<std::pair<Box*, bool>> changed;
    for (Box* b : hovered_) {
        if (std::find(hits.begin(), hits.end(), b) == hits.end()) {
            b->set_hovered(false);
            changed.emplace_back(b, false);
        }
    }
    for (Box* b : hits) {
        if (!b->hovered()) {
            b->set_hovered(true);
            changed.emplace_back(b, true);
        }
    }
    hovered_ = hits;
    for (auto& [b, on] : changed) {
        auto* in = b->interactivity();
        if (in && in->hover_style) visual = true;
    }

    // Hover callbacks fire on changes of id'd elements across frames too.
    std::vector<uint64_t> ids;
    std::vector<std::function<void(bool, Window&)>> calls;
    std::vector<bool> states;
    for (Box* b : hits) {
        if (b->element_id() && b->interactivity() && b->interactivity()->hover_changed) {
            ids.push_back(b->path());
            if (std::find(hover_ids_.begin(), hover_ids_.end(), b->path()) == hover_ids_.end()) {
                calls.push_back(b->interactivity()->hover_changed);
                states.push_back(true);
            }
        }
    }
    // hover_fns_ holds copies of the functions, so an element that vanished from the tree can
    // still be told that the pointer left.
    for (auto& [path, fn] : hover_fns_) {
        if (std::find(ids.begin(), ids.end(), path) == ids.end()) {
            calls.push_back(fn);
            states.push_back(false);
        }
    }
    hover_ids_ = ids;
    hover_fns_.clear();
    for (Box* b : hits)
        if (b->element_id() && b->interactivity() && b->interactivity()->hover_changed)
            hover_fns_.emplace_back(b->path(), b->interactivity()->hover_changed);
    if (!calls.empty()) {
        // Posted because this may run in the middle of a frame, where a callback that changes
        // views would interfere with the drawing.
        App* app = &app_;
        uint64_t wid = id_;
        app_.post([app, wid, calls = std::move(calls), states = std::move(states)] {
            Window* w = app->window(wid);
            if (!w) return;
            detail::UpdateScope scope(*app);
            for (size_t i = 0; i < calls.size(); ++i) calls[i](states[i], *w);
        });
    }

    Cursor c = Cursor::Arrow;
    for (Box* b : hits) {
        if (b->style.cursor) {
            c = *b->style.cursor;
            break;
        }
    }
    set_cursor(c);

    // A path of 0 stands for no tooltip. The first box in hit order that has one decides, as with
    // the cursor.
    uint64_t tip = 0;
    for (Box* b : hits) {
        if (b->element_id() && b->interactivity() && b->interactivity()->tooltip) {
            tip = b->path();
            break;
        }
    }
    // Moves within the same element neither restart the delay nor bring back a hidden tooltip,
    // since hide_tooltip leaves tooltip_path_ as it is.
    if (tip != tooltip_path_) {
        hide_tooltip();
        tooltip_path_ = tip;
        if (tip) {
            tooltip_timer_ = app_.after(std::chrono::milliseconds(kTooltipDelayMs), [this, tip] {
                if (tooltip_path_ != tip) return;
                // The box is looked up again by its path, since the tree may have been rebuilt
                // during the delay. If it is gone, no tooltip appears. The anchor is where the
                // pointer is now, not where it entered the element.
                for (const auto& h : hitboxes_) {
                    if (h.box->path() == tip && h.box->interactivity() &&
                        h.box->interactivity()->tooltip) {
                        detail::UpdateScope scope(app_);
                        tooltip_ = h.box->interactivity()->tooltip(*this, app_);
                        tooltip_anchor_ = mouse_;
                        repaint();
                        return;
                    }
                }
            });
        }
    }
    if (visual && repaint_on_change) repaint();
}

void Window::hide_tooltip() {
    tooltip_timer_.cancel();
    if (tooltip_) {
        tooltip_.reset();
        repaint();
    }
}

void Window::set_cursor(Cursor c) {
    // update_hover calls this on each change of hover, so an unchanged shape returns before Qt is
    // involved.
    if (c == cursor_) return;
    cursor_ = c;
    Qt::CursorShape s = Qt::ArrowCursor;
    switch (c) {
        case Cursor::Arrow:
            s = Qt::ArrowCursor;
            break;
        case Cursor::PointingHand:
            s = Qt::PointingHandCursor;
            break;
        case Cursor::IBeam:
            s = Qt::IBeamCursor;
            break;
        case Cursor::OpenHand:
            s = Qt::OpenHandCursor;
            break;
        case Cursor::ResizeLeftRight:
            s = Qt::SizeHorCursor;
            break;
        case Cursor::ResizeUpDown:
            s = Qt::SizeVerCursor;
            break;
        case Cursor::Crosshair:
            s = Qt::CrossCursor;
            break;
        case Cursor::NotAllowed:
            s = Qt::ForbiddenCursor;
            break;
    }
    native_->setCursor(QCursor(s));
}

}  // namespace tavelin::ui
