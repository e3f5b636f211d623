// A stand-in for the desktop's portal on a private session bus, for end-to-end tests: it owns
// org.freedesktop.portal.Desktop.
// - FileChooser answers every SaveFile with the path in FAKE_PORTAL_SAVE and every OpenFile
//   with the paths in FAKE_PORTAL_OPEN (":"-separated); with neither set the request is
//   answered as cancelled.
// - OpenURI answers OpenURI and OpenDirectory as done, or as failed (response 2, as the desktop
//   answers when nothing can open it) when FAKE_PORTAL_URI_FAIL is set. With
//   FAKE_PORTAL_URI_HOLD set, each of those answers waits for a line on standard input.
// Each call is appended to FAKE_PORTAL_LOG as one line: the method, then its "current_name"
// option when given, the address for OpenURI, or the path of the descriptor for OpenDirectory.
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QObject>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

QStringList uris_of(const char* variable) {
    QStringList uris;
    const QString value = qEnvironmentVariable(variable);
    for (const QString& p : value.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        uris << QUrl::fromLocalFile(p).toString();
    return uris;
}

void log_line(const QString& line) {
    const QString path = qEnvironmentVariable("FAKE_PORTAL_LOG");
    if (path.isEmpty()) return;
    QFile f(path);
    if (!f.open(QIODevice::Append | QIODevice::Text)) return;
    f.write((line + QLatin1Char('\n')).toUtf8());
}

QString request_path(const QDBusMessage& call, const QVariantMap& options) {
    QString sender = call.service().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString token = options.value(QStringLiteral("handle_token")).toString();
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

void send_response(const QString& path, uint code, const QVariantMap& results) {
    QDBusMessage signal = QDBusMessage::createSignal(
        path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    signal << code << results;
    QDBusConnection::sessionBus().send(signal);
}

// Answers held back until the test writes a line on standard input, one line for each.
class Gate : public QObject {
public:
    Gate() : notifier_(STDIN_FILENO, QSocketNotifier::Read) {
        connect(&notifier_, &QSocketNotifier::activated, this, [this] {
            char buffer[256];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) {
                notifier_.setEnabled(false);
                return;
            }
            for (ssize_t i = 0; i < n; ++i)
                if (buffer[i] == '\n') ++released_;
            flush();
        });
    }
    void hold(std::function<void()> answer) {
        held_.push_back(std::move(answer));
        flush();
    }

private:
    void flush() {
        while (released_ > 0 && !held_.empty()) {
            --released_;
            auto answer = std::move(held_.front());
            held_.erase(held_.begin());
            answer();
        }
    }
    QSocketNotifier notifier_;
    std::vector<std::function<void()>> held_;
    int released_ = 0;
};

}  // namespace

class FileChooser : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")
public:
    explicit FileChooser(QObject* parent) : QDBusAbstractAdaptor(parent) {}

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
        QString line = method;
        if (options.contains(QStringLiteral("current_name")))
            line += QLatin1Char(' ') + options.value(QStringLiteral("current_name")).toString();
        log_line(line);
        const QString path = request_path(call, options);
        // After the method's reply, as a real portal answers once the user has chosen.
        QTimer::singleShot(0, this, [path, uris] {
            QVariantMap results;
            if (!uris.isEmpty()) results.insert(QStringLiteral("uris"), uris);
            send_response(path, uint(uris.isEmpty() ? 1 : 0), results);
        });
        return QDBusObjectPath(path);
    }
};

class OpenUri : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.OpenURI")
public:
    OpenUri(QObject* parent, Gate* gate) : QDBusAbstractAdaptor(parent), gate_(gate) {}

public slots:
    QDBusObjectPath OpenURI(const QString&, const QString& uri, const QVariantMap& options,
                            const QDBusMessage& call) {
        return answer(QStringLiteral("OpenURI ") + uri, options, call);
    }
    QDBusObjectPath OpenDirectory(const QString&, const QDBusUnixFileDescriptor& fd,
                                  const QVariantMap& options, const QDBusMessage& call) {
        const std::string link = "/proc/self/fd/" + std::to_string(fd.fileDescriptor());
        char target[4096];
        const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
        const QString path = n > 0 ? QString::fromLocal8Bit(target, n) : QStringLiteral("?");
        return answer(QStringLiteral("OpenDirectory ") + path, options, call);
    }

private:
    QDBusObjectPath answer(const QString& line, const QVariantMap& options,
                           const QDBusMessage& call) {
        log_line(line);
        const QString path = request_path(call, options);
        const uint code = qEnvironmentVariableIsSet("FAKE_PORTAL_URI_FAIL") ? 2 : 0;
        auto respond = [path, code] { send_response(path, code, {}); };
        if (gate_)
            gate_->hold(respond);
        else
            QTimer::singleShot(0, this, respond);
        return QDBusObjectPath(path);
    }
    Gate* gate_;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    std::unique_ptr<Gate> gate;
    if (qEnvironmentVariableIsSet("FAKE_PORTAL_URI_HOLD")) gate = std::make_unique<Gate>();
    QObject portal;
    new FileChooser(&portal);
    new OpenUri(&portal, gate.get());
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                            QDBusConnection::ExportAdaptors) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "fake portal: can't own the portal's name on the session bus\n");
        return 1;
    }
    return app.exec();
}

#include "fake_portal.moc"
