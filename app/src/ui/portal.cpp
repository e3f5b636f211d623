/*
 * Asks the desktop portal for file pickers, opened addresses and revealed files. The public calls
 * pack their arguments and go through portal_request, which opens a request over D-Bus and leaves
 * a PortalRequest waiting for the Response signal. The callback gets the outcome from there: a
 * code with results, or the error of the call. Failures found before a call is made are posted to
 * the app instead of being reported from within the caller.
 */
#include "ui/portal.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QGuiApplication>
#include <QUrl>
#include <QVariantMap>
#include <QWindow>

#include "ui/app.h"
#include "ui/window.h"

namespace tavelin::ui {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

// X11 windows are named to the portal by their id in hexadecimal, so id 255 becomes x11:ff; on
// other platforms the dialog gets no parent.
QString parent_handle(Window* w) {
    if (w && QGuiApplication::platformName() == QLatin1String("xcb"))
        return QStringLiteral("x11:") + QString::number(w->qwindow()->winId(), 16);
    return {};
}

}  // namespace

// One portal request: its Response signal, or the failure of the call that opened it.
class PortalRequest : public QObject {
    Q_OBJECT
public:
    std::function<void(core::Result<std::pair<uint, QVariantMap>>)> answer;
    // The answer is taken out before it is called, so a failed call and a late signal can't both
    // deliver one. The object goes by deleteLater, as it or its child watcher is still in the
    // middle of a signal here.
    void finish(core::Result<std::pair<uint, QVariantMap>> r) {
        if (answer) std::exchange(answer, nullptr)(std::move(r));
        deleteLater();
    }
public Q_SLOTS:
    void response(uint code, const QVariantMap& results) { finish(std::pair{code, results}); }
};

namespace {

std::string& desktop_bus_address() {
    static std::string address;
    return address;
}

QDBusConnection desktop_bus() {
    const std::string& address = desktop_bus_address();
    if (address.empty()) return QDBusConnection::sessionBus();
    const QString a = QString::fromStdString(address);
    // The address is part of the connection's name, so later requests reuse the connection and
    // another address gets its own.
    return QDBusConnection::connectToBus(a, QStringLiteral("tavelin-desktop ") + a);
}

using Answer = std::function<void(core::Result<std::pair<uint, QVariantMap>>)>;

// Calls a portal method that starts a request, and hands on the request's Response, or why
// there is none; `unavailable` begins the text of a failure. The arguments before the options
// are the method's own.
void portal_request(App& app, const QString& interface, const QString& method,
                    QVariantList arguments, QVariantMap options, const std::string& unavailable,
                    Answer answer) {
    QDBusConnection bus = desktop_bus();
    if (!bus.isConnected()) {
        app.post([answer, why = unavailable + "there is no desktop session bus."] {
            answer(core::fail(why));
        });
        return;
    }
    static int counter = 0;
    QString token = QStringLiteral("tavelin%1").arg(++counter);
    // The portal builds the request's object path from the caller's bus name and the token, so it
    // can be worked out beforehand: :1.42 with tavelin7 gives a path ending in 1_42/tavelin7.
    QString sender = bus.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    QString path =
        QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    // Has no parent and frees itself in finish. The app is held by pointer and must outlive it.
    auto* req = new PortalRequest();
    App* a = &app;
    req->answer = [a, answer](core::Result<std::pair<uint, QVariantMap>> r) {
        detail::UpdateScope scope(*a);
        answer(std::move(r));
    };
    // Subscribed before the call so that a quick answer is not missed.
    bus.connect(kService, path, QStringLiteral("org.freedesktop.portal.Request"),
                QStringLiteral("Response"), req, SLOT(response(uint, QVariantMap)));
    // Without this token the portal would pick its own path and the subscription above would hear
    // nothing.
    options.insert(QStringLiteral("handle_token"), token);
    QDBusMessage msg = QDBusMessage::createMethodCall(kService, kPath, interface, method);
    arguments << options;
    msg.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(msg), req);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, req, [req, unavailable](auto* w) {
        w->deleteLater();
        // A good reply only means that the request was opened, so req stays alive for the
        // Response.
        if (w->isError()) req->finish(core::fail(unavailable + w->error().message().toStdString()));
    });
}

void request(App& app, Window* parent, const QString& method, const QString& title,
             QVariantMap options, Answer answer) {
    portal_request(app, QStringLiteral("org.freedesktop.portal.FileChooser"), method,
                   {parent_handle(parent), title}, std::move(options),
                   "The file chooser is not available: ", std::move(answer));
}

}  // namespace

void pick_paths(App& app, Window* parent, const PickOptions& o,
                std::function<void(PickedPaths)> done) {
    QVariantMap opts;
    opts.insert(QStringLiteral("accept_label"), QString::fromStdString(o.accept_label));
    opts.insert(QStringLiteral("multiple"), o.multiple);
    opts.insert(QStringLiteral("directory"), o.directories);
    opts.insert(QStringLiteral("modal"), true);
    request(app, parent, QStringLiteral("OpenFile"), QString::fromStdString(o.title), opts,
            [done](core::Result<std::pair<uint, QVariantMap>> r) {
                if (!r) return done(std::unexpected(r.error()));
                // The portal's codes: 0 is success, 1 a cancel by the user, anything else another
                // end.
                if (r->first == 1) return done(std::nullopt);
                if (r->first != 0)
                    return done(core::fail("The file chooser closed with an error."));
                std::vector<std::filesystem::path> paths;
                // Addresses that are not local files are left out, so the list can be empty though
                // the user picked something.
                for (const QString& u : r->second.value(QStringLiteral("uris")).toStringList()) {
                    QUrl url(u);
                    if (url.isLocalFile()) paths.emplace_back(url.toLocalFile().toStdString());
                }
                done(paths);
            });
}

void pick_new_path(App& app, Window* parent, const std::filesystem::path& folder,
                   const std::string& name, std::function<void(PickedPath)> done) {
    QVariantMap opts;
    opts.insert(QStringLiteral("current_name"), QString::fromStdString(name));
    // The portal takes the folder as bytes with a closing zero, since a path need not be valid
    // UTF-8.
    QByteArray dir = QByteArray::fromStdString(folder.string());
    dir.append('\0');
    opts.insert(QStringLiteral("current_folder"), dir);
    opts.insert(QStringLiteral("modal"), true);
    request(app, parent, QStringLiteral("SaveFile"), QString(), opts,
            [done](core::Result<std::pair<uint, QVariantMap>> r) {
                if (!r) return done(std::unexpected(r.error()));
                if (r->first == 1) return done(std::nullopt);
                if (r->first != 0)
                    return done(core::fail("The file chooser closed with an error."));
                auto uris = r->second.value(QStringLiteral("uris")).toStringList();
                // A save target without a local path is reported like a cancel.
                if (uris.isEmpty() || !QUrl(uris.front()).isLocalFile()) return done(std::nullopt);
                done(std::filesystem::path(QUrl(uris.front()).toLocalFile().toStdString()));
            });
}

namespace {

void open_uri(App& app, Window* parent, const QString& method, const QVariant& target,
              Opened done) {
    portal_request(
        app, QStringLiteral("org.freedesktop.portal.OpenURI"), method,
        {parent_handle(parent), target}, QVariantMap(),
        "The desktop could not be asked: ", [done](core::Result<std::pair<uint, QVariantMap>> r) {
            if (!r) return done(std::unexpected(r.error()));
            // Here a cancel counts as a failure too, unlike in the pickers.
            if (r->first != 0) return done(core::fail("The desktop could not open it."));
            done({});
        });
}

}  // namespace

void open_url(App& app, Window* parent, const std::string& url, Opened done) {
    open_uri(app, parent, QStringLiteral("OpenURI"), QString::fromStdString(url), std::move(done));
}

void reveal(App& app, Window* parent, const std::filesystem::path& path, Opened done) {
    // The portal gets an open descriptor instead of a path, so this process has to be able to read
    // the file.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        app.post([done, why = "The file could not be found: " + path.string()] {
            done(core::fail(why));
        });
        return;
    }
    QDBusUnixFileDescriptor handle(fd);
    ::close(fd);  // the descriptor object keeps its own copy
    open_uri(app, parent, QStringLiteral("OpenDirectory"), QVariant::fromValue(handle),
             std::move(done));
}

// Read again by each request, so a change counts from the next one on; requests already sent stay
// on their bus.
void detail::use_desktop_bus(const std::string& address) {
    desktop_bus_address() = address;
}

}  // namespace tavelin::ui

#include "portal.moc"
