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
    void finish(core::Result<std::pair<uint, QVariantMap>> r) {
        if (answer) std::exchange(answer, nullptr)(std::move(r));
        deleteLater();
    }
public slots:
    void response(uint code, const QVariantMap& results) { finish(std::pair{code, results}); }
};

namespace {

void request(App& app, Window* parent, const QString& method, const QString& title,
             QVariantMap options,
             std::function<void(core::Result<std::pair<uint, QVariantMap>>)> answer) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    auto fail_later = [&app, answer](std::string why) {
        app.post([answer, why] { answer(core::fail(why)); });
    };
    if (!bus.isConnected()) {
        fail_later("The file chooser is not available: there is no desktop session bus.");
        return;
    }
    static int counter = 0;
    QString token = QStringLiteral("tavelin%1").arg(++counter);
    QString sender = bus.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    QString path =
        QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    auto* req = new PortalRequest();
    App* a = &app;
    req->answer = [a, answer](core::Result<std::pair<uint, QVariantMap>> r) {
        detail::UpdateScope scope(*a);
        answer(std::move(r));
    };
    // Subscribed before the call so that a quick answer is not missed.
    bus.connect(kService, path, QStringLiteral("org.freedesktop.portal.Request"),
                QStringLiteral("Response"), req, SLOT(response(uint, QVariantMap)));
    options.insert(QStringLiteral("handle_token"), token);
    QDBusMessage msg = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.portal.FileChooser"), method);
    msg << parent_handle(parent) << title << options;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(msg), req);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, req, [req](auto* w) {
        w->deleteLater();
        if (w->isError()) {
            req->finish(core::fail("The file chooser is not available: " +
                                   w->error().message().toStdString()));
        }
    });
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
                if (r->first == 1) return done(std::nullopt);
                if (r->first != 0)
                    return done(core::fail("The file chooser closed with an error."));
                std::vector<std::filesystem::path> paths;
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
                if (uris.isEmpty() || !QUrl(uris.front()).isLocalFile()) return done(std::nullopt);
                done(std::filesystem::path(QUrl(uris.front()).toLocalFile().toStdString()));
            });
}

namespace {

core::Result<void> open_uri(Window* parent, const QString& method, const QVariant& target) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return core::fail("The desktop could not be asked: there is no desktop session bus.");
    QDBusMessage msg = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.portal.OpenURI"), method);
    msg << parent_handle(parent) << target << QVariantMap();
    bus.asyncCall(msg);
    return {};
}

}  // namespace

core::Result<void> open_url(Window* parent, const std::string& url) {
    return open_uri(parent, QStringLiteral("OpenURI"), QString::fromStdString(url));
}

core::Result<void> reveal(Window* parent, const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return core::fail("The file could not be found: " + path.string());
    QDBusUnixFileDescriptor handle(fd);
    ::close(fd);  // the descriptor object keeps its own copy
    return open_uri(parent, QStringLiteral("OpenDirectory"), QVariant::fromValue(handle));
}

}  // namespace tavelin::ui

#include "portal.moc"
