#pragma once
// The application: entities and their update queue, windows, key bindings, application-level
// actions, executors, fonts, assets, globals, clipboard and quitting. One per process, made
// after the QGuiApplication.
#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <typeindex>
#include <vector>

#include "tavelin/core/result.h"
#include "ui/action.h"
#include "ui/element.h"
#include "ui/entity.h"
#include "ui/executor.h"
#include "ui/keymap.h"

namespace tavelin::ui {

class Window;
struct WindowOptions;

// Where icons and other bundled files come from; callable from any thread.
class AssetSource {
public:
    virtual ~AssetSource() = default;
    // The file's bytes, or empty when there is none.
    virtual std::vector<uint8_t> load(std::string_view path) const = 0;
    virtual std::vector<std::string> list(std::string_view prefix) const = 0;
};

class WindowHandle {
public:
    WindowHandle() = default;
    WindowHandle(App* app, uint64_t id) : app_(app), id_(id) {}
    // The window, or nothing once it is closed.
    Window* get() const;
    uint64_t id() const { return id_; }

private:
    App* app_ = nullptr;
    uint64_t id_ = 0;
};

class App {
public:
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    template <class T, class... A>
    Entity<T> make(A&&... args) {
        return Entity<T>(std::make_shared<EntityCell<T>>(std::forward<A>(args)...));
    }

    // Opens a window whose root view the builder makes.
    core::Result<WindowHandle> open_window(const WindowOptions& options,
                                           std::function<AnyView(Window&, App&)> root);
    std::vector<Window*> windows() const;
    Window* window(uint64_t id) const;

    // Calls launch, then runs the event loop until quit or the last window closes.
    int run(std::function<void(App&)> launch);
    void quit();
    // Runs synchronously while quitting, before the event loop ends, in registration order.
    void on_quit(std::function<void(App&)> f) { quit_hooks_.push_back(std::move(f)); }

    Keymap& keymap() { return keymap_; }
    void bind(std::vector<Binding> b) { keymap_.bind(std::move(b)); }
    void clear_bindings() { keymap_.clear(); }
    template <class A>
    void on_action(std::function<void(const A&, App&)> f) {
        actions_.emplace_back(typeid(A), [f = std::move(f)](const Action& a, App& app) {
            f(static_cast<const A&>(a), app);
        });
    }
    // Runs the application-level handlers of the action; false when there is none.
    bool dispatch_global(const Action& a);

    Executor& executor() { return executor_; }
    void post(std::function<void()> fn) { executor_.post(std::move(fn)); }
    TaskHandle after(std::chrono::duration<double, std::milli> d, std::function<void()> fn) {
        return executor_.after(d, std::move(fn));
    }
    TaskHandle every(std::chrono::duration<double, std::milli> d, std::function<void()> fn) {
        return executor_.every(d, std::move(fn));
    }

    void set_asset_source(std::shared_ptr<const AssetSource> s) {
        assets_ = std::move(s);
        resources_changed();
    }
    const AssetSource* assets() const { return assets_.get(); }
    // Changes whenever the asset source or the fonts change, unique across apps: what was
    // drawn from the old ones is stale.
    uint64_t resources() const { return resources_; }
    // Registers fonts held in memory; gives the family names they add.
    core::Result<std::vector<std::string>> add_fonts(
        std::span<const std::span<const uint8_t>> fonts);

    template <class T>
    T& global() {
        auto it = globals_.find(typeid(T));
        if (it == globals_.end()) it = globals_.emplace(typeid(T), std::make_shared<T>()).first;
        return *std::static_pointer_cast<T>(it->second);
    }

    std::string clipboard_text() const;
    void set_clipboard_text(const std::string& text);

    // Internal: the update queue.
    void begin_update() { ++depth_; }
    void end_update();
    void queue_notify(uint64_t entity);
    void queue_effect(std::function<void()> fn);
    bool updating() const { return depth_ > 0; }
    void window_closed(uint64_t id);

private:
    void flush();
    int depth_ = 0;
    bool flushing_ = false;
    std::deque<std::function<void()>> effects_;
    std::map<uint64_t, std::unique_ptr<Window>> windows_;
    uint64_t next_window_ = 1;
    Keymap keymap_;
    std::vector<std::pair<std::type_index, std::function<void(const Action&, App&)>>> actions_;
    std::vector<std::function<void(App&)>> quit_hooks_;
    bool quitting_ = false;
    void resources_changed();
    std::shared_ptr<const AssetSource> assets_;
    uint64_t resources_ = 0;
    std::map<std::type_index, std::shared_ptr<void>> globals_;
    Executor executor_;
};

// A view for an entity whose type has `AnyElement render(Window&, Ctx<T>&)`; a type that also has
// `prepare_render` with the same signature is entered there, so its per-frame bookkeeping runs
// before every pass.
template <class T>
AnyView view_of(App& app, const Entity<T>& e) {
    AnyView v;
    v.entity = e.id();
    v.keep = e.cell();
    App* a = &app;
    Weak<T> weak = e.weak();
    v.render = [a, weak](Window& w) {
        AnyElement out;
        weak.update(
            *a,
            [&](T& value, Ctx<T>& cx) {
                if constexpr (requires { value.prepare_render(w, cx); })
                    out = value.prepare_render(w, cx);
                else
                    out = value.render(w, cx);
            },
            &w);
        return out;
    };
    return v;
}

}  // namespace tavelin::ui
