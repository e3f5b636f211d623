// Event dispatch of a window: pointer events bubble over every hitbox under the pointer from
// the top; keys resolve bindings on the focus path, then go to key listeners, then become
// typed text for the input handler.
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWheelEvent>
#include <cmath>

#include "ui/app.h"
#include "ui/native_window.h"
#include "ui/window.h"

namespace tavelin::ui {

namespace {

// Converts Qt's modifier flags into the toolkit's set, with Qt's Meta key becoming `platform`.
// Modifiers not tested here, such as the keypad flag, are dropped.
Modifiers mods_of(Qt::KeyboardModifiers m) {
    Modifiers r;
    r.control = m & Qt::ControlModifier;
    r.alt = m & Qt::AltModifier;
    r.shift = m & Qt::ShiftModifier;
    r.platform = m & Qt::MetaModifier;
    return r;
}

// Buttons other than left, right and middle give nullopt. mouse_press and mouse_release return at
// once on that, so an extra button changes neither the held button nor the click count.
std::optional<MouseButton> button_of(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton:
            return MouseButton::Left;
        case Qt::RightButton:
            return MouseButton::Right;
        case Qt::MiddleButton:
            return MouseButton::Middle;
        default:
            return std::nullopt;
    }
}

Point point_of(QPointF p) {
    return {static_cast<float>(p.x()), static_cast<float>(p.y())};
}

// Compares by pointer, so it answers correctly only for boxes of the same tree the list was taken
// from.
bool contains(const std::vector<Box*>& v, const Box* b) {
    return std::find(v.begin(), v.end(), b) != v.end();
}

}  // namespace

// Runs listeners for one event inside an update scope, with the propagation flag cleared so that a
// stop from an earlier event can't leak into this one.
template <class F>
void Window::in_update(F f) {
    // Hit lists and focus paths hold raw Box pointers into the tree, so this reference keeps them
    // valid if a listener causes tree_ to be replaced. It is declared before the scope and is
    // therefore released after the scope has ended.
    auto keep = tree_;
    detail::UpdateScope scope(app_);
    propagation_stopped_ = false;
    f();
}

// Routes one Qt event. It returns true for input handled in full here, and false for events the
// window only takes note of, such as Leave, Resize, activation and Close.
bool Window::handle_event(QEvent* e) {
    switch (e->type()) {
        case QEvent::MouseButtonPress:
            mouse_press(static_cast<QMouseEvent*>(e));
            return true;
        // Qt sends this after the second press it has already delivered; the window counts
        // clicks itself, so taking it as a press too would make every double click a triple.
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::MouseButtonRelease:
            mouse_release(static_cast<QMouseEvent*>(e));
            return true;
        case QEvent::MouseMove:
            mouse_move(static_cast<QMouseEvent*>(e));
            return true;
        case QEvent::Wheel:
            wheel(static_cast<QWheelEvent*>(e));
            return true;
        case QEvent::KeyPress:
            key_press(static_cast<QKeyEvent*>(e));
            return true;
        case QEvent::KeyRelease:
            key_release(static_cast<QKeyEvent*>(e));
            return true;
        case QEvent::InputMethod:
            input_method(static_cast<QInputMethodEvent*>(e));
            return true;
        case QEvent::InputMethodQuery:
            input_method_query(static_cast<QInputMethodQueryEvent*>(e));
            return true;
        case QEvent::Leave:
            // Cleared before the hover update, so that the update already sees the pointer as
            // gone.
            mouse_inside_ = false;
            update_hover(true);
            return false;
        case QEvent::Enter:
            mouse_inside_ = true;
            return false;
        case QEvent::Resize:
            refresh();
            return false;
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate: {
            bool on = e->type() == QEvent::WindowActivate;
            // Iterates over a copy, so an observer may add or drop subscriptions while it is being
            // called.
            auto observers = active_observers_;
            detail::UpdateScope scope(app_);
            for (auto& [k, f] : observers) f(on, *this);
            return false;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases. Any drag
            // with URLs is accepted at this stage; whether they are local files is checked on the
            // drop.
            auto* d = static_cast<QDragMoveEvent*>(e);
            if (d->mimeData() && d->mimeData()->hasUrls()) d->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* d = static_cast<QDropEvent*>(e);
            PathsDroppedEvent ev{point_of(d->position()), {}};
            for (const QUrl& u : d->mimeData()->urls())
                if (u.isLocalFile()) ev.paths.emplace_back(u.toLocalFile().toStdString());
            // Without a local file the drop is consumed but its proposed action is not accepted,
            // and no listener runs.
            if (ev.paths.empty()) return true;
            d->acceptProposedAction();
            auto hits = hit_test(ev.position);
            in_update([&] {
                for (Box* b : hits) {
                    auto* in = b->interactivity();
                    if (!in || !in->paths_dropped) continue;
                    in->paths_dropped(ev, *this);
                    // Only the topmost element with a paths_dropped listener gets the files,
                    // whether or not it stops propagation.
                    break;
                }
            });
            return true;
        }
        case QEvent::Close:
            on_close_event();
            return false;
        default:
            return false;
    }
}

// Posts the closing instead of doing it here, so the app is told after this event's handling is
// over. The task captures the id and the app, not `this`, and so doesn't depend on the window
// still existing when it runs.
void Window::on_close_event() {
    App* app = &app_;
    uint64_t wid = id_;
    app_.post([app, wid] { app->window_closed(wid); });
}

// Records the press, counts clicks, runs the down listeners from the top, and then settles focus.
// What it stores in pressed_paths_, drag_candidate_ and press_pos_ is what mouse_move and
// mouse_release use to decide between a drag and a click.
void Window::mouse_press(QMouseEvent* e) {
    auto b = button_of(e->button());
    if (!b) return;
    mouse_ = point_of(e->position());
    mouse_inside_ = true;
    mods_ = mods_of(e->modifiers());
    held_ = b;
    hide_tooltip();

    // The press's own time where the platform gives one: a busy window that reads the second
    // press of a double click late still sees the two presses as close as the user made them.
    const auto now = e->timestamp() != 0
                         ? std::chrono::steady_clock::time_point(
                               std::chrono::milliseconds(static_cast<std::int64_t>(e->timestamp())))
                         : std::chrono::steady_clock::now();
    auto interval =
        std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    // Each press is compared with the one before it, not with the first of the series. With an
    // interval of 400 ms, a press at (100,100) followed 300 ms later by one at (102,101) is about
    // 2.2 pixels away and counts as 2. A third press 10 pixels further on starts again at 1.
    bool near = std::hypot(mouse_.x - last_click_pos_.x, mouse_.y - last_click_pos_.y) <= 4;
    click_count_ = (now - last_click_time_ <= interval && near) ? click_count_ + 1 : 1;
    last_click_time_ = now;
    last_click_pos_ = mouse_;

    MouseDownEvent ev{*b, mouse_, mods_, click_count_};
    auto hits = hit_test(mouse_);
    // focus() and blur() raise this counter even when the focus ends up unchanged, so comparing it
    // afterwards shows whether a listener placed focus itself. Comparing focused_ would miss a
    // listener that focused the element already in focus.
    uint64_t focus_before = focus_requests_;
    pressed_paths_.clear();
    drag_candidate_.reset();
    press_pos_ = mouse_;
    in_update([&] {
        for (Box* box : hits) {
            auto* in = box->interactivity();
            if (!in) continue;
            if (*b == MouseButton::Left) {
                // Remembers paths and not Box pointers, because the tree may be rebuilt between
                // press and release. This happens before the box's own down listeners run, so an
                // element that stops propagation can still be clicked, while those beneath it
                // can't.
                if (in->click && box->element_id()) pressed_paths_.push_back(box->path());
                // The first draggable element from the top wins; those further down don't replace
                // it.
                if (in->drag && !drag_candidate_) drag_candidate_ = {*in->drag, in->drag_preview};
            }
            for (auto& [btn, f] : in->down)
                if (btn == *b) f(ev, *this);
            // Tested after all matching listeners of the box have run, so stopping shields the
            // boxes below but not the other listeners on the same box.
            if (propagation_stopped_) break;
        }
    });
    // A press moves focus to the nearest focusable element under it (the root when nothing
    // else), whatever the handlers stopped, unless a handler placed focus itself.
    if (*b == MouseButton::Left && focus_requests_ == focus_before) {
        std::optional<FocusHandle> target;
        // Climbs the parents of the topmost hit and doesn't go through the rest of the hit list,
        // so an element that merely lies underneath, without being an ancestor, is not focused.
        for (Box* box = hits.empty() ? nullptr : hits.front(); box; box = box->parent()) {
            if (box->focus()) {
                target = box->focus();
                break;
            }
        }
        if (!target) {
            if (Box* root = native_->root; root && root->focus()) target = root->focus();
        }
        if (target) change_focus(target);
    }
}

// Ends a press. A release of the left button during a drag delivers only the drop; otherwise the
// order is up listeners, the root if it was not reached, up_outside listeners, and then clicks.
void Window::mouse_release(QMouseEvent* e) {
    auto b = button_of(e->button());
    if (!b) return;
    mouse_ = point_of(e->position());
    mods_ = mods_of(e->modifiers());
    MouseUpEvent ev{*b, mouse_, mods_, click_count_};
    auto hits = hit_test(mouse_);
    Box* root = native_->root;
    in_update([&] {
        if (drag_ && *b == MouseButton::Left) {
            bool dropped = false;
            for (Box* box : hits) {
                auto* in = box->interactivity();
                if (!in) continue;
                // The first element from the top that accepts the payload's type takes the drop,
                // and only its first matching listener runs. If nothing matches, the drag ends
                // without a drop.
                for (auto& [type, f] : in->drop) {
                    if (type == drag_->payload.type) {
                        f(drag_->payload.value, mouse_, *this);
                        dropped = true;
                        break;
                    }
                }
                if (dropped) break;
            }
            // Leaves only the lambda. The clean-up below still runs and clears drag_.
            return;
        }
        bool reached_root = false;
        for (Box* box : hits) {
            auto* in = box->interactivity();
            // Noted before the test for interactivity, and before propagation can end the loop, so
            // the flag tells exactly whether the root had its turn.
            if (box == root) reached_root = true;
            if (!in) continue;
            for (auto& [btn, f] : in->up)
                if (btn == *b) f(ev, *this);
            if (propagation_stopped_) break;
        }
        // The root hears every release while it was pressed inside the window.
        if (!reached_root && root && root->interactivity()) {
            for (auto& [btn, f] : root->interactivity()->up)
                if (btn == *b) f(ev, *this);
        }
        // Goes over every hitbox of the window, regardless of stopped propagation. Boxes under the
        // pointer are skipped even if a box above kept the event from them.
        for (const Hitbox& h : hitboxes_) {
            auto* in = h.box->interactivity();
            if (!in || in->up_outside.empty() || contains(hits, h.box)) continue;
            for (auto& [btn, f] : in->up_outside)
                if (btn == *b) f(ev, *this);
        }
        if (*b == MouseButton::Left) {
            // Clicks start with a fresh flag, so an up listener that stopped propagation does not
            // suppress them.
            propagation_stopped_ = false;
            ClickEvent click{mouse_, mods_, click_count_};
            for (Box* box : hits) {
                auto* in = box->interactivity();
                if (!in || !in->click || !box->element_id()) continue;
                // A click needs press and release on the same element. Pressing on one button and
                // releasing on another fires neither, because the second one's path was not
                // recorded at the press.
                if (std::find(pressed_paths_.begin(), pressed_paths_.end(), box->path()) ==
                    pressed_paths_.end())
                    continue;
                in->click(click, *this);
                if (propagation_stopped_) break;
            }
        }
    });
    // Done after the listeners, which still need the drag and the pressed paths.
    if (*b == MouseButton::Left) {
        pressed_paths_.clear();
        drag_candidate_.reset();
        if (drag_) {
            drag_.reset();
            repaint();
        }
    }
    held_.reset();
}

// Updates pointer state, turns a press into a drag once it has moved far enough, then runs move
// listeners, drag_over listeners and the hover update.
void Window::mouse_move(QMouseEvent* e) {
    mouse_ = point_of(e->position());
    mouse_inside_ = true;
    mods_ = mods_of(e->modifiers());
    // Qt reports the buttons that are down with each move, so a release that never arrived here
    // can't leave held_ set.
    if (!(e->buttons() & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton))) held_.reset();
    // Measured from the press position in a straight line. A move of (3,2) is about 3.6 pixels and
    // not yet a drag; a move of (4,0) reaches the threshold of 4.
    if (held_ == MouseButton::Left && drag_candidate_ && !drag_ &&
        std::hypot(mouse_.x - press_pos_.x, mouse_.y - press_pos_.y) >= kDragThreshold) {
        Drag d;
        d.payload = drag_candidate_->first;
        // The preview builder is optional. It runs outside in_update, which is why it gets an
        // update scope of its own.
        if (drag_candidate_->second) {
            detail::UpdateScope scope(app_);
            d.preview = drag_candidate_->second(d.payload, *this);
        }
        drag_ = std::move(d);
        // Once a drag has begun, the press no longer counts towards a click.
        pressed_paths_.clear();
        hide_tooltip();
    }
    MouseMoveEvent ev{mouse_, held_, mods_};
    // No listener changes the hitboxes before the next frame, so this answer (kept by the
    // index, not copied) serves the hover update below too.
    const std::vector<Box*>& hits = native_->hits.at(mouse_);
    Box* root = native_->root;
    in_update([&] {
        bool reached_root = false;
        for (Box* box : hits) {
            auto* in = box->interactivity();
            if (box == root) reached_root = true;
            if (!in) continue;
            for (auto& f : in->move) f(ev, *this);
            if (propagation_stopped_) break;
        }
        // While a button is held, the root still gets moves when the pointer has left it or a box
        // above stopped propagation.
        if (held_ && !reached_root && root && root->interactivity()) {
            for (auto& f : root->interactivity()->move) f(ev, *this);
        }
        if (drag_) {
            // Every box under the pointer that takes this payload type is told, even if a move
            // listener stopped propagation.
            for (Box* box : hits) {
                auto* in = box->interactivity();
                if (!in) continue;
                for (auto& [type, f] : in->drag_over)
                    if (type == drag_->payload.type) f(drag_->payload.value, mouse_, *this);
            }
        }
    });
    update_hover(true);
    // A drag asks for a paint on each move, even when the hovered elements stay the same.
    if (drag_) repaint();
}

void Window::wheel(QWheelEvent* e) {
    mouse_ = point_of(e->position());
    ScrollWheelEvent ev;
    ev.position = mouse_;
    ev.mods = mods_of(e->modifiers());
    if (!e->pixelDelta().isNull()) {
        ev.delta = point_of(e->pixelDelta());
    } else {
        // One notch (120) scrolls three lines.
        ev.delta = {static_cast<float>(e->angleDelta().x()) / 40.0f,
                    static_cast<float>(e->angleDelta().y()) / 40.0f};
        ev.lines = true;
    }
    hide_tooltip();
    auto hits = hit_test(mouse_);
    in_update([&] {
        // Innermost first: an element's wheel listeners, then its own scrolling when it can
        // still move that way; otherwise the next scroll area out takes the wheel.
        for (Box* box : hits) {
            if (auto* in = box->interactivity()) {
                for (auto& f : in->wheel) f(ev, *this);
                if (propagation_stopped_) return;
            }
            auto* s = box->scroll_state();
            if (!box->is_scroll() || !s) continue;
            float dy = ev.lines ? ev.delta.y * kWheelLinePx : ev.delta.y;
            // Offsets run from -max at the end to 0 at the start. With max 600 and offset -580, a
            // step of -60 is cut to -600; the next step in that direction changes nothing, so the
            // wheel passes to the next area out.
            float next = std::clamp(s->offset + dy, -s->max, 0.0f);
            if (next == s->offset) continue;
            s->offset = next;
            // A view that reads its own handle as it renders (a scrollbar's thumb) renders
            // again; an offset only the toolkit keeps needs a new paint alone.
            const auto own = states_.find(box->path());
            if (own == states_.end() || &own->second.scroll != s)
                refresh();
            else
                repaint();
            // One event moves at most one scroll area.
            return;
        }
    });
}

// ---- focus and keys

void Window::focus(const FocusHandle& h) {
    ++focus_requests_;
    change_focus(h);
}

// Counts as a focus request too, so a down listener that blurs is not overruled by the press's
// default focus.
void Window::blur() {
    ++focus_requests_;
    change_focus(std::nullopt);
}

bool Window::contains_focus(const FocusHandle& h) const {
    for (Box* b : focus_path_)
        if (b->focus() && *b->focus() == h) return true;
    return false;
}

// The common path for all focus changes. It doesn't raise focus_requests_, so the default focus of
// a press isn't mistaken for a listener's choice. focus_path_ is left as it was, so key dispatch
// follows the old path until a later frame renews it.
void Window::change_focus(std::optional<FocusHandle> h) {
    if (focused_ == h) return;
    auto old = focused_;
    // Set before the blur listeners run, so they already see the new focus and may move it again.
    focused_ = h;
    if (old) {
        // The listeners are copied out first and called afterwards, because one of them may change
        // the hitboxes this loop walks over.
        std::vector<std::function<void(Window&)>> calls;
        for (const Hitbox& hb : hitboxes_) {
            auto* in = hb.box->interactivity();
            if (!in) continue;
            for (auto& [id, f] : in->blur)
                if (id == old->id()) calls.push_back(f);
        }
        auto keep = tree_;
        detail::UpdateScope scope(app_);
        for (auto& f : calls) f(*this);
    }
    refresh();
}

// Gives one set per element, in the order of focus_path_; bindings are resolved against this list.
std::vector<ContextSet> Window::context_path() const {
    std::vector<ContextSet> out;
    for (Box* b : focus_path_) out.push_back(b->contexts());
    return out;
}

std::vector<const Binding*> Window::bindings_for(const Action& a) const {
    return app_.keymap().bindings_for(a, context_path());
}

// Walks the focus path from its last entry, the innermost element, to the root, then tries the
// app's global listeners. The path is copied because a listener may change the focus or the frame.
bool Window::dispatch_now(const Action& a) {
    auto keep = tree_;
    auto path = focus_path_;
    detail::UpdateScope scope(app_);
    for (size_t i = path.size(); i-- > 0;) {
        auto* in = path[i]->interactivity();
        if (!in) continue;
        const ActionListeners* own = &in->actions;
        // For each element its own actions come first, then kept_actions, which may be null.
        for (const ActionListeners* list : {own, in->kept_actions.get()}) {
            if (!list) continue;
            for (auto& [type, f] : *list) {
                if (type != a.type()) continue;
                // Reset before each listener, so handling an action is the default: the walk ends
                // at the first matching listener unless that one calls propagate().
                action_propagates_ = false;
                f(a, *this);
                if (!action_propagates_) return true;
            }
        }
    }
    return app_.dispatch_global(a);
}

// Looks the window up by id when the action finally runs, so an action for a window closed in the
// meantime is dropped. During an update it is queued as an effect; otherwise it is posted to the
// app.
void Window::dispatch(ActionBox a) {
    App* app = &app_;
    uint64_t wid = id_;
    auto run = [app, wid, a] {
        if (Window* w = app->window(wid)) w->dispatch_now(*a);
    };
    if (app_.updating())
        app_.queue_effect(run);
    else
        app_.post(run);
}

// Offers a key in turn to a resolved binding, to the key_down listeners from the innermost element
// outwards, and to the input handler as text. Each stage runs only if the one before it left the
// key unhandled.
void Window::key_press(QKeyEvent* e) {
    Keystroke k = Keystroke::from_qt(*e);
    mods_ = k.mods;
    hide_tooltip();
    // A keystroke without a key name goes no further, but the modifiers are already up to date and
    // the tooltip is hidden.
    if (k.key.empty()) return;
    auto path = focus_path_;
    in_update([&] {
        const Binding* b = app_.keymap().resolve(k, context_path());
        // A binding to NoAction dispatches nothing, and the key goes on to the listeners and to
        // typing as if it were unbound.
        if (b && b->action && !b->action.is<NoAction>()) {
            ActionBox a = b->action;
            // Valid only during this dispatch; an action dispatched by other means sees false.
            key_held_ = e->isAutoRepeat();
            const bool handled = dispatch_now(*a);
            key_held_ = false;
            if (handled) return;
        }
        KeyDownEvent ev{k, e->isAutoRepeat()};
        for (size_t i = path.size(); i-- > 0;) {
            auto* in = path[i]->interactivity();
            if (!in) continue;
            for (auto& f : in->key_down) f(ev, *this);
            if (propagation_stopped_) return;
        }
        // What is left becomes typed text.
        if (k.mods.control || k.mods.alt || k.mods.platform || !k.key_char) return;
        if (auto* h = input_handler()) h->replace16(std::nullopt, to_utf16(*k.key_char));
    });
}

// Releases resolve no bindings and type nothing; they only go to the key_up listeners, innermost
// first, until one stops them.
void Window::key_release(QKeyEvent* e) {
    Keystroke k = Keystroke::from_qt(*e);
    mods_ = k.mods;
    auto path = focus_path_;
    in_update([&] {
        KeyUpEvent ev{k};
        for (size_t i = path.size(); i-- > 0;) {
            auto* in = path[i]->interactivity();
            if (!in) continue;
            for (auto& f : in->key_up) f(ev, *this);
            if (propagation_stopped_) return;
        }
    });
}

// ---- input method

void Window::set_input_handler(const FocusHandle& h, Rect bounds,
                               std::shared_ptr<InputHandler> ih) {
    // Only the focused element may register, so an unfocused text field can't take over the
    // typing.
    if (!is_focused(h)) return;
    input_ = InputTarget{h.id(), bounds, std::move(ih)};
}

InputHandler* Window::input_handler() const {
    // The focus may have moved since the handler was registered. Comparing ids keeps typed text
    // from reaching the previous field before the next prepaint registers a new handler.
    if (!input_ || !focused_ || focused_->id() != input_->focus) return nullptr;
    return input_->handler.get();
}

// Applies an input method event in two steps, first the committed text and then the new
// composition, since one event may carry both.
void Window::input_method(QInputMethodEvent* e) {
    InputHandler* h = input_handler();
    if (!h) return;
    // Shares ownership of the handler, so `h` stays valid even if an edit leads to input_ being
    // replaced.
    auto keep = input_->handler;
    in_update([&] {
        std::u16string commit(reinterpret_cast<const char16_t*>(e->commitString().utf16()),
                              static_cast<size_t>(e->commitString().size()));
        std::u16string pre(reinterpret_cast<const char16_t*>(e->preeditString().utf16()),
                           static_cast<size_t>(e->preeditString().size()));
        if (e->replacementLength() > 0) {
            // Relative to the composition, or to the caret when there is none.
            auto marked = h->marked16();
            auto sel = h->selected16();
            // With no composition and the selection ending at 10, a replacement start of -3 and
            // length of 3 gives the range 7 to 10. A start that would fall before the text is
            // raised to 0.
            long base =
                marked ? static_cast<long>(marked->start) : static_cast<long>(sel ? sel->end : 0);
            long start = std::max(0L, base + e->replacementStart());
            Range16 r{static_cast<size_t>(start),
                      static_cast<size_t>(start + e->replacementLength())};
            h->replace16(r, commit);
        } else if (!commit.empty() || (pre.empty() && h->marked16())) {
            h->replace16(std::nullopt, commit);
        }
        if (!pre.empty()) {
            // The caret goes to the end of the composition unless the input method gives a
            // position. It counts UTF-16 units from the start of the composition and is held
            // within its length.
            size_t caret = pre.size();
            for (const auto& a : e->attributes()) {
                if (a.type == QInputMethodEvent::Cursor)
                    caret = static_cast<size_t>(
                        std::clamp<int>(a.start, 0, static_cast<int>(pre.size())));
            }
            h->replace_and_mark16(std::nullopt, pre, Range16{caret, caret});
        }
    });
    refresh();
}

// Tells the input method about the focused text. Without a handler only ImEnabled is answered,
// with false, and the event is still accepted.
void Window::input_method_query(QInputMethodQueryEvent* e) {
    InputHandler* h = input_handler();
    Qt::InputMethodQueries q = e->queries();
    if (q & Qt::ImEnabled) e->setValue(Qt::ImEnabled, h != nullptr);
    if (!h) {
        e->accept();
        return;
    }
    // Without a selection the empty range stands in, so the caret and anchor are reported at 0.
    auto sel = h->selected16().value_or(Range16{});
    if (q & Qt::ImCursorRectangle) {
        // Asks for the bounds of an empty range at the selection's end. Such a range may have no
        // width, so the rectangle is made at least one pixel wide.
        if (auto r = h->bounds_for16({sel.end, sel.end}))
            e->setValue(Qt::ImCursorRectangle, QRectF(r->x, r->y, std::max(1.0f, r->w), r->h));
    }
    if (q & Qt::ImCursorPosition) e->setValue(Qt::ImCursorPosition, static_cast<int>(sel.end));
    if (q & Qt::ImAnchorPosition) e->setValue(Qt::ImAnchorPosition, static_cast<int>(sel.start));
    if (q & Qt::ImSurroundingText) {
        Range16 adj;
        // The text is requested from offset 0, with 2^30 as a generous upper end, so that the
        // cursor and anchor positions above, counted from the start, index straight into it.
        auto t = h->text_for16({0, static_cast<size_t>(1) << 30}, &adj);
        if (t)
            e->setValue(Qt::ImSurroundingText,
                        QString::fromUtf16(t->data(), static_cast<qsizetype>(t->size())));
    }
    if (q & Qt::ImCurrentSelection) {
        Range16 adj;
        auto t = h->text_for16(sel, &adj);
        if (t)
            e->setValue(Qt::ImCurrentSelection,
                        QString::fromUtf16(t->data(), static_cast<qsizetype>(t->size())));
    }
    if (q & Qt::ImHints) e->setValue(Qt::ImHints, static_cast<int>(Qt::ImhNone));
    e->accept();
}

}  // namespace tavelin::ui
