// A stand-in for the desktop's file-chooser service on a private session bus, for end-to-end
// tests: it owns org.freedesktop.portal.Desktop and answers every SaveFile with the path in
// FAKE_PORTAL_SAVE and every OpenFile with the paths in FAKE_PORTAL_OPEN (":"-separated).
// With neither set the request is answered as cancelled. Each call is appended to
// FAKE_PORTAL_LOG as one line: the method, then its "current_name" option when given.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <cstdio>

namespace {

QStringList uris_of(const char* variable) {
    QStringList uris;
    const QString value = qEnvironmentVariable(variable);
    for (const QString& p : value.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        uris << QUrl::fromLocalFile(p).toString();
    return uris;
}

void log_call(const QString& method, const QVariantMap& options) {
    const QString path = qEnvironmentVariable("FAKE_PORTAL_LOG");
    if (path.isEmpty()) return;
    QFile f(path);
    if (!f.open(QIODevice::Append | QIODevice::Text)) return;
    QString line = method;
    if (options.contains(QStringLiteral("current_name")))
        line += QLatin1Char(' ') + options.value(QStringLiteral("current_name")).toString();
    f.write((line + QLatin1Char('\n')).toUtf8());
}

}  // namespace

class FileChooser : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")
public:
    using QObject::QObject;

public slots:
    QDBusObjectPath OpenFile(const QString&, const QString&, const QVariantMap& options,
                             const QDBusMessage& call) {
        return answer(QStringLiteral("OpenFile"), options, uris_of("FAKE_PORTAL_OPEN"), call);
    }
    QDBusObjectPath SaveFile(const QString&, const QString&, const QVariantMap& options,
                             const QDBusMessage& call) {
        return answer(QStringLiteral("SaveFile"), options, uris_of("FAKE_PORTAL_SAVE"), call);
    }

private:
    QDBusObjectPath answer(const QString& method, const QVariantMap& options, QStringList uris,
                           const QDBusMessage& call) {
        log_call(method, options);
        QString sender = call.service().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString token = options.value(QStringLiteral("handle_token")).toString();
        const QString path =
            QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
        // After the method's reply, as a real portal answers once the user has chosen.
        QTimer::singleShot(0, this, [path, uris] {
            QDBusMessage signal = QDBusMessage::createSignal(
                path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            QVariantMap results;
            if (!uris.isEmpty()) results.insert(QStringLiteral("uris"), uris);
            signal << uint(uris.isEmpty() ? 1 : 0) << results;
            QDBusConnection::sessionBus().send(signal);
        });
        return QDBusObjectPath(path);
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    FileChooser chooser;
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &chooser,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "fake portal: can't own the portal's name on the session bus\n");
        return 1;
    }
    return app.exec();
}

#include "fake_portal.moc"
