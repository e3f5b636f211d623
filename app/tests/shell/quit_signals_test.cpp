/*
 * Raises SIGTERM, SIGINT and SIGHUP in turn and checks that the routed callback runs once for
 * each, on the main thread, and not before the event loop is pumped.
 */
#include "shell/quit_signals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <csignal>
#include <thread>

using namespace tavelin::app;

TEST(QuitSignals, EachSignalReachesTheMainThreadThroughTheLoop) {
    QObject context;
    int calls = 0;
    std::thread::id on;
    route_quit_signals(&context, [&] {
        ++calls;
        on = std::this_thread::get_id();
    });
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        int before = calls;
        raise(sig);
        // Nothing runs inside the handler: the call waits for the loop.
        EXPECT_EQ(calls, before);
        QElapsedTimer t;
        t.start();
        while (calls == before && t.elapsed() < 5000) QCoreApplication::processEvents();
        EXPECT_EQ(calls, before + 1) << sig;
        EXPECT_EQ(on, std::this_thread::get_id());
    }
    // Signal handlers belong to the whole process, and the callback refers to locals of this test,
    // so the default actions are put back.
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) std::signal(sig, SIG_DFL);
}
