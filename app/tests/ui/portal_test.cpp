/*
 * Runs the desktop requests (open an address, reveal a file, pick paths) against a private D-Bus
 * daemon and checks the answers they report. SetUp starts the daemon and points the code under
 * test at it; a test then starts the fake portal, or leaves it out to see the failures. The fake
 * portal writes the requests it receives to a log file, which logged() reads back. Requests
 * complete later through a callback, so tests wait on the harness until the answer has come.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "harness.h"
#include "ui/portal.h"

namespace tavelin::ui {
namespace {

// A bus of the test's own with no services to start on demand, so an installed desktop
// portal never answers in place of the test's; the project's fake portal on it when asked.
class DesktopServices : public ::testing::Test {
protected:
    // A fatal failure in here makes gtest skip the test body but still run TearDown, which
    // therefore has to cope with processes that never started.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        ASSERT_FALSE(daemon.isEmpty()) << "dbus-daemon is not installed";
        const QString config = QStringLiteral(TAVELIN_SOURCE_DIR "/tests/e2e/bare_bus.conf");
        // Without forking, the daemon stays the child of this test and can be stopped through
        // daemon_. It prints its address on standard output, the only way to learn it.
        daemon_.start(daemon, {QStringLiteral("--config-file=") + config,
                               QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        ASSERT_TRUE(daemon_.waitForStarted(30000));
        while (!daemon_.canReadLine()) ASSERT_TRUE(daemon_.waitForReadyRead(30000));
        // The loop above has waited for a complete line, so the address cannot be cut short. Its
        // line end is trimmed off.
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        ASSERT_FALSE(address_.isEmpty());
        detail::use_desktop_bus(address_.toStdString());
        log_ = dir_.filePath(QStringLiteral("portal.log"));
    }

    void TearDown() override {
        detail::use_desktop_bus("");
        // The portal goes before the daemon it is connected to. A process that ignores the polite
        // request for 30 seconds is killed.
        for (QProcess* p : {&portal_, &daemon_}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(30000)) p->kill();
        }
        // Qt keeps named connections for the whole process and returns the existing one when the
        // name is used again. Left in place, it would tie the next test to this test's dead bus.
        QDBusConnection::disconnectFromBus(QStringLiteral("test"));
    }

    // Starts the fake portal with the extra environment and waits until it owns its name.
    void start_portal(const QStringList& environment = {}) {
        const QString program = QStringLiteral(TAVELIN_BINARY_DIR "/bin/tavelin_fake_portal");
        ASSERT_TRUE(QFile::exists(program)) << "build tavelin_fake_portal first";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
        env.insert(QStringLiteral("FAKE_PORTAL_LOG"), log_);
        // Entries have the form NAME=VALUE and are split at the first equals sign, so a value may
        // contain more of them.
        for (const QString& e : environment)
            env.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
        portal_.setProcessEnvironment(env);
        portal_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        portal_.start(program, {});
        ASSERT_TRUE(portal_.waitForStarted(30000));
        QDBusConnection bus = QDBusConnection::connectToBus(address_, QStringLiteral("test"));
        ASSERT_TRUE(bus.isConnected());
        ASSERT_TRUE(h.wait_until(
            [&] {
                // The wait also ends when the process dies, so a portal that fails at start is
                // reported at once by the check below and not after 30 seconds.
                return portal_.state() != QProcess::Running ||
                       bus.interface()->isServiceRegistered(
                           QStringLiteral("org.freedesktop.portal.Desktop"));
            },
            30000));
        ASSERT_EQ(portal_.state(), QProcess::Running) << "the fake portal ended";
    }

    // Stops the fake portal and waits until the bus has let its name go.
    void stop_portal() {
        // The process can be gone a moment before the bus drops its name. A start_portal() in
        // between would take the old name for the new portal and return too early.
        portal_.terminate();
        ASSERT_TRUE(portal_.waitForFinished(30000));
        QDBusConnection bus = QDBusConnection::connectToBus(address_, QStringLiteral("test"));
        ASSERT_TRUE(h.wait_until(
            [&] {
                return !bus.interface()->isServiceRegistered(
                    QStringLiteral("org.freedesktop.portal.Desktop"));
            },
            30000));
    }

    QStringList logged() const {
        QFile f(log_);
        // No log file yet means that no request was logged, so the list is empty.
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Runs the request and waits for its completion, which never comes during the call.
    core::Result<void> finish(const std::function<void(Opened)>& ask) {
        std::optional<core::Result<void>> got;
        ask([&](core::Result<void> r) { got = std::move(r); });
        // An answer during the call would already have filled got. Callers may count on their
        // callback running later.
        EXPECT_FALSE(got.has_value());
        EXPECT_TRUE(h.wait_until([&] { return got.has_value(); }, 60000));
        // After a timeout this returns an error, so the test fails with a message and does not
        // read an empty optional.
        return got.value_or(core::fail("no answer"));
    }

    // The view is empty, since the requests need only an app and a window; the harness also does
    // the waiting.
    test::Harness h{[](Window&, Ctx<test::TestView>&) { return AnyElement(div()); }};
    QTemporaryDir dir_;
    QProcess daemon_;
    QProcess portal_;
    QString address_;
    QString log_;
};

TEST_F(DesktopServices, OpeningAnAddressSucceedsOnlyWhenThePortalSaysItDid) {
    struct Case {
        QStringList environment;
        // Empty when the request is expected to succeed.
        std::optional<std::string> failure;
    };
    for (const Case& c : {Case{{}, std::nullopt}, Case{{QStringLiteral("FAKE_PORTAL_URI_FAIL=1")},
                                                       "The desktop could not open it."}}) {
        SCOPED_TRACE(c.environment.join(QLatin1Char(' ')).toStdString());
        // The log starts afresh in each round, so it holds this round's request alone.
        QFile::remove(log_);
        start_portal(c.environment);
        const auto r = finish([&](Opened done) {
            open_url(h.app, h.window, "https://tavelin.app/download", std::move(done));
        });
        if (c.failure) {
            EXPECT_EQ(r.error().message, *c.failure);
        } else {
            EXPECT_TRUE(r.has_value()) << r.error().message;
        }
        // The address reaches the portal in both rounds, so the failure in the second comes from
        // the portal's answer and not from a request that was never sent.
        EXPECT_EQ(logged(), QStringList{QStringLiteral("OpenURI https://tavelin.app/download")});
        // The environment is fixed when the process starts, so the next case needs a new one.
        stop_portal();
    }
}

TEST_F(DesktopServices, RevealHandsThePortalTheFolderItself) {
    start_portal();
    const std::filesystem::path folder =
        (dir_.path() + QStringLiteral("/My Projects")).toStdString();
    // The folder's name has a space in it, which must reach the portal unchanged.
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "talk.tavelin";
    std::ofstream(file) << "{}";
    // Both targets are handed over under their own path: the log shows the file itself for the
    // second, not its parent folder.
    for (const auto& target : {folder, file}) {
        const auto r =
            finish([&](Opened done) { reveal(h.app, h.window, target, std::move(done)); });
        EXPECT_TRUE(r.has_value()) << r.error().message;
    }
    EXPECT_EQ(logged(),
              (QStringList{QStringLiteral("OpenDirectory ") + QString::fromStdString(folder),
                           QStringLiteral("OpenDirectory ") + QString::fromStdString(file)}));
    // Nothing to hand over: the failure comes later all the same, and the portal is not asked.
    const auto gone = finish(
        [&](Opened done) { reveal(h.app, h.window, folder / "gone.tavelin", std::move(done)); });
    ASSERT_FALSE(gone.has_value());
    EXPECT_TRUE(gone.error().message.starts_with("The file could not be found: "));
    // Still the two earlier entries, so the missing file was never sent.
    EXPECT_EQ(logged().size(), 2);
}

TEST_F(DesktopServices, WithoutAPortalOrABusEveryRequestFails) {
    // Nobody owns the portal's name on this bus.
    std::optional<PickedPaths> picked;
    pick_paths(h.app, h.window, PickOptions{.title = "Add media", .accept_label = "Add"},
               [&](PickedPaths r) { picked = std::move(r); });
    EXPECT_FALSE(picked.has_value());  // never synchronous
    ASSERT_TRUE(h.wait_until([&] { return picked.has_value(); }, 60000));
    // The outer optional tells whether an answer came, the result inside it whether the request
    // worked.
    ASSERT_FALSE(picked->has_value());
    EXPECT_TRUE(picked->error().message.starts_with("The file chooser is not available: "));
    const auto url =
        finish([&](Opened done) { open_url(h.app, h.window, "https://tavelin.app", done); });
    ASSERT_FALSE(url.has_value());
    EXPECT_TRUE(url.error().message.starts_with("The desktop could not be asked: "))
        << url.error().message;
    const auto folder = finish(
        [&](Opened done) { reveal(h.app, h.window, dir_.path().toStdString(), std::move(done)); });
    ASSERT_FALSE(folder.has_value());
    EXPECT_TRUE(folder.error().message.starts_with("The desktop could not be asked: "));
    // No bus at all.
    detail::use_desktop_bus("unix:path=" + dir_.filePath(QStringLiteral("none")).toStdString());
    // No socket exists at that path, so connecting itself fails. That has its own message,
    // different from that of a bus where nobody owns the portal's name.
    const auto none =
        finish([&](Opened done) { open_url(h.app, h.window, "https://tavelin.app", done); });
    ASSERT_FALSE(none.has_value());
    EXPECT_EQ(none.error().message,
              "The desktop could not be asked: there is no desktop session bus.");
}

TEST_F(DesktopServices, TheAnswerWaitsForThePortalsResponse) {
    // The portal replies to the call at once and holds the response until it reads a line.
    start_portal({QStringLiteral("FAKE_PORTAL_URI_HOLD=1")});
    // Stays empty until the portal's response arrives; the reply to the call alone must not fill
    // it.
    std::optional<core::Result<void>> opened;
    open_url(h.app, h.window, "https://tavelin.app/a",
             [&](core::Result<void> r) { opened = std::move(r); });
    // A picker asked after it is answered after it: by then the reply to the first call has
    // come in too, and still nothing may be reported.
    std::optional<PickedPaths> picked;
    pick_paths(h.app, h.window, PickOptions{.title = "Add"},
               [&](PickedPaths r) { picked = std::move(r); });
    ASSERT_TRUE(h.wait_until([&] { return picked.has_value(); }, 60000));
    // Three layers are checked: an answer came, it is no error, and it carries no paths.
    EXPECT_TRUE(picked->has_value() && !**picked);  // cancelled: no paths given to the fake
    EXPECT_FALSE(opened.has_value());
    // This is the line the fake portal waits for; it releases the held response.
    portal_.write("\n");
    ASSERT_TRUE(h.wait_until([&] { return opened.has_value(); }, 60000));
    EXPECT_TRUE(opened->has_value()) << opened->error().message;
}

}  // namespace
}  // namespace tavelin::ui
