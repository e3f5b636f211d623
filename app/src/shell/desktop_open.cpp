/*
 * Answers the org.freedesktop.Application calls on the session bus and passes the files named in
 * Open on to a channel. DesktopOpenService owns the bus object and the registration;
 * DesktopOpenObject handles each message, turns its addresses into paths and sends them one by one
 * in the order given. If the bus, the object path or the name can't be had, the service stays idle
 * and serving() is false.
 */
#include "shell/desktop_open.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>

#include "shell/program_log.h"
#include "shell/startup.h"

namespace tavelin::app {

namespace fs = std::filesystem;

namespace {

const QString kInterface = QStringLiteral("org.freedesktop.Application");

// Only describes the interface to callers that ask; handleMessage does the dispatch, so a method
// added to one has to be added to the other.
const char* const kIntrospection = R"(  <interface name="org.freedesktop.Application">
    <method name="Activate"><arg type="a{sv}" name="platform_data" direction="in"/></method>
    <method name="Open">
      <arg type="as" name="uris" direction="in"/>
      <arg type="a{sv}" name="platform_data" direction="in"/>
    </method>
    <method name="ActivateAction">
      <arg type="s" name="action_name" direction="in"/>
      <arg type="av" name="parameter" direction="in"/>
      <arg type="a{sv}" name="platform_data" direction="in"/>
    </method>
  </interface>
)";

}  // namespace

std::vector<fs::path> paths_of_file_urls(const std::vector<std::string>& urls) {
    std::vector<fs::path> out;
    for (const auto& url : urls)
        if (auto path = file_url_to_path(url)) out.push_back(std::move(*path));
    return out;
}

// Answers the three methods itself, so a caller's platform data of any shape is taken.
class DesktopOpenObject : public QDBusVirtualObject {
public:
    explicit DesktopOpenObject(core::Sender<fs::path> files) : files_(std::move(files)) {}

    QString introspect(const QString&) const override { return QString::fromUtf8(kIntrospection); }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // D-Bus lets a caller leave the interface out, so an empty one is accepted. Returning
        // false makes Qt answer the caller with an error.
        if (!message.interface().isEmpty() && message.interface() != kInterface) return false;
        const QString member = message.member();
        if (member == QLatin1String("Open")) {
            std::vector<std::string> urls;
            // Only the first argument, the address list, is read. An Open without arguments sends
            // no path and still gets its reply.
            if (!message.arguments().isEmpty())
                for (const QString& u : message.arguments().front().toStringList())
                    urls.push_back(u.toStdString());
            for (auto& path : paths_of_file_urls(urls)) files_.send(std::move(path));
        } else if (member != QLatin1String("Activate") &&
                   member != QLatin1String("ActivateAction")) {
            return false;
        }
        // Activate and ActivateAction do nothing here except get this empty reply, which keeps
        // their callers from waiting until a time-out.
        connection.send(message.createReply());
        return true;
    }

private:
    core::Sender<fs::path> files_;
};

DesktopOpenService::DesktopOpenService(core::Sender<fs::path> files)
    : object_(std::make_unique<DesktopOpenObject>(std::move(files))) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    // The object goes on the bus before the name is claimed, so a caller that finds the name also
    // finds something answering at the path.
    if (!bus.registerVirtualObject(QString::fromLatin1(kDesktopBusPath), object_.get())) return;
    if (!bus.registerService(QString::fromLatin1(kDesktopBusName))) {
        // Another editor already answers the desktop.
        bus.unregisterObject(QString::fromLatin1(kDesktopBusPath));
        append_app_log("another program holds " + std::string(kDesktopBusName));
        return;
    }
    serving_ = true;
}

// The name goes first, so no new caller is led here, then the path. Both happen before object_ is
// destroyed, as members outlive the destructor's body. A service that never got the name has
// nothing to undo.
DesktopOpenService::~DesktopOpenService() {
    if (!serving_) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(QString::fromLatin1(kDesktopBusName));
    bus.unregisterObject(QString::fromLatin1(kDesktopBusPath));
}

}  // namespace tavelin::app
