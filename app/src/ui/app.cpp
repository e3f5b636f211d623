/*
 * Runs the application's windows and its queue of deferred effects. Updates nest through a depth
 * counter; when the outermost one ends, flush runs the queued effects in order, including those
 * added meanwhile. A notify is such an effect: it refreshes the windows that rendered the entity.
 * Windows live in a table under ids, and handles look them up there on each use. The quit hooks
 * run once, whether quitting starts here or in Qt.
 */
#include "ui/app.h"

#include <QByteArray>
#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <atomic>

#include "ui/window.h"

namespace tavelin::ui {

namespace detail {
void begin_update(App& app) {
    app.begin_update();
}
void end_update(App& app) {
    app.end_update();
}
void queue_notify(App& app, uint64_t entity) {
    app.queue_notify(entity);
}
void queue_effect(App& app, std::function<void()> fn) {
    app.queue_effect(std::move(fn));
}
Executor& executor(App& app) {
    return app.executor();
}
uint64_t next_entity_id() {
    static std::atomic<uint64_t> next{1};
    return next++;
}
}  // namespace detail

Window* WindowHandle::get() const {
    return app_ ? app_->window(id_) : nullptr;
}

App::App() {
    resources_changed();
    if (qApp) {
        // Covers an exit that did not come through quit(). The flag is shared with quit(), so the
        // hooks do not run twice.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, executor_.context(), [this] {
            if (quitting_) return;
            quitting_ = true;
            for (auto& f : quit_hooks_) f(*this);
        });
    }
}

// Windows are closed in the destructor body, while the App members they may use still exist.
App::~App() {
    while (!windows_.empty()) window_closed(windows_.begin()->first);
}

core::Result<WindowHandle> App::open_window(const WindowOptions& options,
                                            std::function<AnyView(Window&, App&)> root) {
    if (!qApp) return core::fail("The window could not be opened: the application is not running.");
    if (!QGuiApplication::primaryScreen())
        return core::fail("The window could not be opened: there is no display.");
    // Ids are not reused, so a handle to a closed window finds nothing instead of a newer window.
    uint64_t id = next_window_++;
    auto w = std::make_unique<Window>(*this, id, options, std::move(root));
    windows_.emplace(id, std::move(w));
    return WindowHandle(this, id);
}

std::vector<Window*> App::windows() const {
    std::vector<Window*> out;
    for (auto& [id, w] : windows_) out.push_back(w.get());
    return out;
}

Window* App::window(uint64_t id) const {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : it->second.get();
}

void App::window_closed(uint64_t id) {
    // Out of the table before it is destroyed: what its views release on the way (their
    // subscriptions to it) finds no window instead of one half gone.
    auto node = windows_.extract(id);
    node = {};
}

int App::run(std::function<void(App&)> launch) {
    {
        detail::UpdateScope scope(*this);
        launch(*this);
    }
    return QGuiApplication::exec();
}

void App::quit() {
    if (!quitting_) {
        quitting_ = true;
        for (auto& f : quit_hooks_) f(*this);
    }
    QCoreApplication::quit();
}

bool App::dispatch_global(const Action& a) {
    bool any = false;
    // Works on a copy, so a handler may register more actions without upsetting the loop.
    auto handlers = actions_;
    for (auto& [type, f] : handlers) {
        if (type != a.type()) continue;
        f(a, *this);
        any = true;
    }
    return any;
}

void App::resources_changed() {
    static std::atomic<uint64_t> next{0};
    resources_ = ++next;
}

core::Result<std::vector<std::string>> App::add_fonts(
    std::span<const std::span<const uint8_t>> fonts) {
    // Marked as changed up front: if a later font fails, the ones before it are already
    // registered.
    resources_changed();
    std::vector<std::string> families;
    for (auto f : fonts) {
        QByteArray bytes(reinterpret_cast<const char*>(f.data()), static_cast<qsizetype>(f.size()));
        int id = QFontDatabase::addApplicationFontFromData(bytes);
        if (id < 0) return core::fail("A built-in font could not be loaded.");
        for (const QString& fam : QFontDatabase::applicationFontFamilies(id)) {
            std::string s = fam.toStdString();
            if (std::find(families.begin(), families.end(), s) == families.end())
                families.push_back(s);
        }
    }
    return families;
}

std::string App::clipboard_text() const {
    return QGuiApplication::clipboard()->text().toStdString();
}

void App::set_clipboard_text(const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void App::end_update() {
    // Only the outermost end flushes; an update ended inside an effect returns here, and the
    // running flush picks up what it queued.
    if (--depth_ > 0 || flushing_) return;
    flush();
}

void App::queue_notify(uint64_t entity) {
    effects_.push_back([this, entity] {
        for (auto& [id, w] : windows_)
            if (w->rendered(entity)) w->refresh();
    });
    if (depth_ == 0 && !flushing_) flush();
}

void App::queue_effect(std::function<void()> fn) {
    effects_.push_back(std::move(fn));
    if (depth_ == 0 && !flushing_) flush();
}

void App::flush() {
    flushing_ = true;
    while (!effects_.empty()) {
        auto fn = std::move(effects_.front());
        effects_.pop_front();
        // Raised around the effect so that an update inside it goes from 2 back to 1, not to 0,
        // and updating() is true meanwhile.
        ++depth_;
        fn();
        --depth_;
    }
    flushing_ = false;
}

}  // namespace tavelin::ui
