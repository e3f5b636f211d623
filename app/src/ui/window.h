#pragma once
// One window: its root view, the frame (render, layout, prepaint, paint), the retained tree
// used to hit-test events, per-element state kept by id, focus, key dispatch and the input
// method bridge.
#include <QImage>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/element.h"
#include "ui/entity.h"
#include "ui/input_handler.h"
#include "ui/keymap.h"

class QRasterWindow;
class QWindow;
class QEvent;
class QMouseEvent;
class QWheelEvent;
class QKeyEvent;
class QInputMethodEvent;
class QInputMethodQueryEvent;

namespace tavelin::ui {

class App;
class NativeWindow;

struct WindowOptions {
    std::string title;
    std::string app_id = "tavelin";
    // Logical pixels; no origin centres nothing and lets the window system place it.
    std::optional<Point> origin;
    Size size{1280, 800};
    Size min_size{0, 0};
    enum class Kind { Normal, PopUp } kind = Kind::Normal;
    enum class Decorations { System, None } decorations = Decorations::System;
    bool focus = true;
    bool show = true;
    bool movable = true;
    bool resizable = true;
    bool minimizable = true;
    // Whether this window's frames begin and end the element-tag frames. Only the main window
    // does: the bounds of a second window would replace the main window's.
    bool publishes_tags = false;
};

// Decisions of the toolkit (see ui.h).
inline constexpr float kDragThreshold = 4;
inline constexpr int kTooltipDelayMs = 500;
inline constexpr float kTooltipGap = 20;
inline constexpr float kWheelLinePx = 20;

struct ElementState {
    ScrollHandle::State scroll;
    bool pressed = false;
    uint64_t frame = 0;
};

class Window {
public:
    Window(App& app, uint64_t id, const WindowOptions& options,
           std::function<AnyView(Window&, App&)> root);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    App& app() const { return app_; }
    uint64_t id() const { return id_; }
    QWindow* qwindow() const;

    // Queries.
    Size viewport() const;
    float scale() const;
    float rem() const { return 16; }
    Point mouse() const { return mouse_; }
    Rect bounds() const;
    Size display_size() const;
    Size primary_display_size() const;
    bool active() const;
    // No GPU device here: the window is drawn by the raster painter.
    std::string device_name() const { return {}; }
    // The visible part left by clipping ancestors, during prepaint and paint.
    Rect content_mask() const { return content_mask_; }
    uint64_t frames() const { return frames_; }

    // Commands.
    void activate();
    void minimize();
    void close();
    void start_move();
    void set_title(const std::string& title);
    // Renders the root view again on the next frame.
    void refresh();
    // Paints the kept tree again on the next frame without a new render: only what changed,
    // or the whole window when something the elements can't see changed its pixels.
    enum class Repaint { Changed, Whole };
    void repaint(Repaint how = Repaint::Changed);
    // Runs after the next frame is painted.
    void next_frame(std::function<void(Window&)> f);
    // Calls f(active) whenever the window gains or loses activation, while held.
    Subscription observe_active(std::function<void(bool, Window&)> f);

    // Focus.
    void focus(const FocusHandle& h);
    void blur();
    std::optional<FocusHandle> focused() const { return focused_; }
    bool is_focused(const FocusHandle& h) const { return focused_ && *focused_ == h; }
    // Whether the focused element, or one inside it, tracks h (from the last frame).
    bool contains_focus(const FocusHandle& h) const;

    // Events.
    void stop_propagation() { propagation_stopped_ = true; }
    // Lets an action listener pass the action on to the next listener.
    void propagate() { action_propagates_ = true; }
    // Dispatches after the current update, along the focus path, then to the app.
    void dispatch(ActionBox a);
    // Now: along the focus path, then to the app; whether something handled it.
    bool dispatch_now(const Action& a);
    // While an action runs: whether the key behind it is the keyboard's repeat of a held key.
    bool key_is_held() const { return key_held_; }
    std::vector<const Binding*> bindings_for(const Action& a) const;
    std::vector<ContextSet> context_path() const;

    // Registered in each prepaint by the focused text element.
    void set_input_handler(const FocusHandle& h, Rect bounds, std::shared_ptr<InputHandler> ih);
    InputHandler* input_handler() const;

    // Images handed in as pictures are cached per window until released.
    void release_image(uint64_t id);

    // Draws one whole frame into an image (the same steps as on screen), for tests and tools.
    QImage draw_to_image();
    void draw_into(QImage& target);
    struct FrameTiming {
        bool rendered = false;
        double render_layout_ms = 0, prepaint_ms = 0, paint_ms = 0;
        // The parts of the window painted again (whole pixels); the rest kept the last frame.
        std::vector<Rect> painted;
        bool whole = false;
    };
    const FrameTiming& last_frame_timing() const { return timing_; }
    // Laid-out bounds of the element whose id text is given, from the last frame.
    std::optional<Rect> element_bounds(std::string_view id_text) const;

    // Internal: used by elements and the native window.
    ElementState& state_for(uint64_t path);
    void note_rendered(uint64_t entity) { rendered_.push_back(entity); }
    bool rendered(uint64_t entity) const;
    void set_content_mask(Rect r) { content_mask_ = r; }
    void note_focus_element(Box* b);
    void note_deferred(DeferredElement* d) { deferred_.push_back(d); }
    void note_id_bounds(uint64_t path, std::string text, Rect r);
    uint64_t frame_number() const { return frame_number_; }
    void paint_frame(QPainter& p);
    bool handle_event(QEvent* e);
    void on_close_event();
    std::unordered_map<uint64_t, QImage>& image_cache() { return images_; }
    void free_garbage();

private:
    struct Hit {
        Box* box;
    };
    void render_and_layout();
    void prepaint_all();
    void list_all();
    // Brings the kept picture up to date with the tree.
    void draw_frame();
    void update_hover(bool repaint_on_change);
    std::vector<Box*> hit_test(Point p) const;
    void mouse_press(QMouseEvent* e);
    void mouse_release(QMouseEvent* e);
    void mouse_move(QMouseEvent* e);
    void wheel(QWheelEvent* e);
    void key_press(QKeyEvent* e);
    void key_release(QKeyEvent* e);
    void input_method(QInputMethodEvent* e);
    void input_method_query(QInputMethodQueryEvent* e);
    void change_focus(std::optional<FocusHandle> h);
    void update_tooltip();
    void hide_tooltip();
    void set_cursor(Cursor c);
    template <class F>
    void in_update(F f);

    App& app_;
    uint64_t id_;
    WindowOptions options_;
    std::unique_ptr<NativeWindow> native_;
    std::function<AnyView(Window&, App&)> root_builder_;
    AnyView root_;
    std::shared_ptr<Element> tree_;
    std::vector<std::shared_ptr<Element>> tree_garbage_;
    float layout_rem_ = 0;
    // Yoga nodes the current tree owns.
    size_t layout_nodes_ = 0;
    std::vector<Hitbox> hitboxes_;
    std::vector<DeferredElement*> deferred_;
    std::unordered_map<uint64_t, ElementState> states_;
    std::unordered_map<std::string, Rect> id_bounds_;
    std::vector<uint64_t> rendered_;
    bool needs_render_ = true;
    bool needs_whole_ = true;
    // The last frame's picture and what it painted.
    QImage kept_;
    std::vector<PaintItem> items_, last_items_;
    uint64_t resources_seen_ = 0;
    uint64_t frames_ = 0;
    FrameTiming timing_;
    uint64_t frame_number_ = 0;
    Rect content_mask_;
    Point mouse_;
    std::optional<MouseButton> held_;
    Modifiers mods_;
    bool mouse_inside_ = false;
    std::vector<Box*> hovered_;
    std::vector<uint64_t> hover_ids_;
    std::vector<std::pair<uint64_t, std::function<void(bool, Window&)>>> hover_fns_;
    std::vector<std::shared_ptr<Element>> overlays_;
    uint64_t focus_requests_ = 0;
    Cursor cursor_ = Cursor::Arrow;
    bool propagation_stopped_ = false;
    bool action_propagates_ = false;
    bool key_held_ = false;

    // Focus, from the last frame.
    std::optional<FocusHandle> focused_;
    std::vector<Box*> focus_path_;
    std::unordered_map<uint64_t, Box*> focus_elements_;
    struct InputTarget {
        uint64_t focus;
        Rect bounds;
        std::shared_ptr<InputHandler> handler;
    };
    std::optional<InputTarget> input_;

    // Clicks and drags.
    std::vector<uint64_t> pressed_paths_;
    Point press_pos_;
    std::chrono::steady_clock::time_point last_click_time_;
    Point last_click_pos_;
    int click_count_ = 0;
    struct Drag {
        DragPayload payload;
        AnyView preview;
        std::shared_ptr<Element> preview_tree;
    };
    std::optional<std::pair<DragPayload, std::function<AnyView(const DragPayload&, Window&)>>>
        drag_candidate_;
    std::optional<Drag> drag_;

    // Tooltip.
    uint64_t tooltip_path_ = 0;
    TaskHandle tooltip_timer_;
    std::optional<AnyView> tooltip_;
    Point tooltip_anchor_;

    std::vector<std::function<void(Window&)>> next_frame_;
    std::vector<std::pair<uint64_t, std::function<void(bool, Window&)>>> active_observers_;
    uint64_t observer_keys_ = 0;
    std::unordered_map<uint64_t, QImage> images_;
    friend class NativeWindow;
};

}  // namespace tavelin::ui
