#pragma once
// Entities: state owned by the app and changed only inside an update (an exclusive hold).
// Changes reach windows through notify, and other entities through emitted events; both are
// queued and run after the outermost update ends, never synchronously.
#include <QtGlobal>
#include <any>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "ui/executor.h"

namespace tavelin::ui {

class App;
class Window;
template <class T>
class Ctx;
template <class T>
class Weak;

namespace detail {
void begin_update(App& app);
void end_update(App& app);
void queue_notify(App& app, uint64_t entity);
void queue_effect(App& app, std::function<void()> fn);
Executor& executor(App& app);
uint64_t next_entity_id();

struct UpdateScope {
    App& app;
    explicit UpdateScope(App& a) : app(a) { begin_update(app); }
    ~UpdateScope() { end_update(app); }
};

struct Subscriber {
    uint64_t key;
    std::type_index event;
    std::function<void(const std::any&)> fn;
};
}  // namespace detail

class EntityBase {
public:
    virtual ~EntityBase() = default;
    uint64_t id() const { return id_; }
    bool held = false;
    std::vector<detail::Subscriber> subscribers;

private:
    uint64_t id_ = detail::next_entity_id();
};

template <class T>
class EntityCell : public EntityBase {
public:
    template <class... A>
    explicit EntityCell(A&&... a) : value(std::forward<A>(a)...) {}
    T value;
};

// Ends a subscription when dropped (or when the emitter is gone).
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<EntityBase> emitter, uint64_t key)
        : emitter_(std::move(emitter)), key_(key) {}
    Subscription(std::function<void()> drop) : drop_(std::move(drop)) {}
    Subscription(Subscription&& o) noexcept { *this = std::move(o); }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            reset();
            emitter_ = std::move(o.emitter_);
            key_ = o.key_;
            drop_ = std::move(o.drop_);
            o.key_ = 0;
            o.drop_ = nullptr;
        }
        return *this;
    }
    ~Subscription() { reset(); }
    void reset() {
        if (auto e = emitter_.lock()) {
            std::erase_if(e->subscribers, [&](const auto& s) { return s.key == key_; });
        }
        emitter_.reset();
        if (drop_) std::exchange(drop_, nullptr)();
    }

private:
    std::weak_ptr<EntityBase> emitter_;
    uint64_t key_ = 0;
    std::function<void()> drop_;
};

template <class T>
class Entity {
public:
    Entity() = default;
    explicit Entity(std::shared_ptr<EntityCell<T>> c) : cell_(std::move(c)) {}

    // Runs f(value, cx) with the entity held; returns what f returns.
    template <class F>
    auto update(App& app, F&& f, Window* window = nullptr) const;
    const T& read() const { return cell_->value; }
    Weak<T> weak() const;
    uint64_t id() const { return cell_ ? cell_->id() : 0; }
    explicit operator bool() const { return cell_ != nullptr; }
    const std::shared_ptr<EntityCell<T>>& cell() const { return cell_; }

private:
    std::shared_ptr<EntityCell<T>> cell_;
};

template <class T>
class Weak {
public:
    Weak() = default;
    explicit Weak(std::weak_ptr<EntityCell<T>> c) : cell_(std::move(c)) {}
    std::optional<Entity<T>> upgrade() const {
        if (auto c = cell_.lock()) return Entity<T>(c);
        return std::nullopt;
    }
    // An update of the entity, or nothing (false) when it is gone.
    template <class F>
    bool update(App& app, F&& f, Window* window = nullptr) const {
        auto e = upgrade();
        if (!e) return false;
        e->update(app, std::forward<F>(f), window);
        return true;
    }

private:
    std::weak_ptr<EntityCell<T>> cell_;
};

template <class T>
class Ctx {
public:
    Ctx(App& app, std::shared_ptr<EntityCell<T>> cell, Window* window)
        : app_(app), cell_(std::move(cell)), window_(window) {}

    App& app() const { return app_; }
    // The window whose event, frame or task runs this update, if any.
    Window* window() const { return window_; }
    Entity<T> entity() const { return Entity<T>(cell_); }
    Weak<T> weak() const { return Weak<T>(cell_); }

    // Schedules a new frame of every window that drew this entity in its last frame.
    void notify() { detail::queue_notify(app_, cell_->id()); }

    template <class E>
    void emit(E event) {
        std::weak_ptr<EntityBase> emitter = cell_;
        detail::queue_effect(app_, [emitter, ev = std::any(std::move(event))] {
            auto e = emitter.lock();
            if (!e) return;
            auto subs = e->subscribers;
            for (auto& s : subs)
                if (s.event == typeid(E)) s.fn(ev);
        });
    }

    // Calls f(self, event, cx) for each E that other emits, while both live and the
    // subscription is held.
    template <class E, class U, class F>
    Subscription subscribe(const Entity<U>& other, F f) {
        static uint64_t keys = 0;
        uint64_t key = ++keys;
        Weak<T> self = weak();
        App* app = &app_;
        other.cell()->subscribers.push_back({key, typeid(E), [self, app, f](const std::any& ev) {
                                                 self.update(*app, [&](T& v, Ctx<T>& cx) {
                                                     f(v, std::any_cast<const E&>(ev), cx);
                                                 });
                                             }});
        return Subscription(std::weak_ptr<EntityBase>(other.cell()), key);
    }

    // f(self, cx) after the outermost update, in queue order.
    template <class F>
    void defer(F f) {
        Weak<T> self = weak();
        App* app = &app_;
        Window* w = window_;
        detail::queue_effect(app_, [self, app, w, f] { self.update(*app, f, w); });
    }

    // f(self, cx) on the main thread after the delay, unless the handle or the entity is gone.
    template <class F>
    TaskHandle after(std::chrono::duration<double, std::milli> delay, F f) {
        Weak<T> self = weak();
        App* app = &app_;
        return detail::executor(app_).after(delay, [self, app, f] { self.update(*app, f); });
    }
    template <class F>
    TaskHandle every(std::chrono::duration<double, std::milli> period, F f) {
        Weak<T> self = weak();
        App* app = &app_;
        return detail::executor(app_).every(period, [self, app, f] { self.update(*app, f); });
    }
    // job() on the background pool, then done(self, result, cx) on the main thread.
    template <class R, class F>
    TaskHandle background(std::function<R()> job, F done) {
        Weak<T> self = weak();
        App* app = &app_;
        return detail::executor(app_).background<R>(std::move(job), [self, app, done](R r) {
            self.update(*app, [&](T& v, Ctx<T>& cx) { done(v, std::move(r), cx); });
        });
    }

    // An event callback that runs as an update of this entity: f(self, event, window, cx).
    template <class E, class F>
    std::function<void(const E&, Window&)> listener(F f) {
        Weak<T> self = weak();
        App* app = &app_;
        return [self, app, f](const E& ev, Window& w) {
            self.update(
                *app, [&](T& v, Ctx<T>& cx) { f(v, ev, w, cx); }, &w);
        };
    }

private:
    App& app_;
    std::shared_ptr<EntityCell<T>> cell_;
    Window* window_;
};

template <class T>
template <class F>
auto Entity<T>::update(App& app, F&& f, Window* window) const {
    using R = std::invoke_result_t<F, T&, Ctx<T>&>;
    detail::UpdateScope scope(app);
    Ctx<T> cx(app, cell_, window);
    if (cell_->held) {
        // A nested update of the same entity is a programming error; refuse it.
        qCritical("ui: nested update of one entity refused");
        if constexpr (std::is_void_v<R>) {
            return;
        } else {
            return R{};
        }
    }
    struct Hold {
        EntityBase& e;
        Hold(EntityBase& x) : e(x) { e.held = true; }
        ~Hold() { e.held = false; }
    } hold(*cell_);
    return f(cell_->value, cx);
}

template <class T>
Weak<T> Entity<T>::weak() const {
    return Weak<T>(cell_);
}

}  // namespace tavelin::ui
