/*
 * Turns signals into Qt events through a pipe: the handler writes a byte, the notifier wakes the
 * event loop, and its slot empties the pipe and then calls on_signal.
 */
#include "shell/quit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>

namespace tavelin::app {

namespace {

int wake_pipe[2] = {-1, -1};

void on_quit_signal(int sig) {
    // The write may change errno while the interrupted code has yet to read it.
    int saved = errno;
    char b = char(sig);
    // A full pipe already holds a wake-up; losing this byte loses nothing.
    [[maybe_unused]] auto n = ::write(wake_pipe[1], &b, 1);
    errno = saved;
}

}  // namespace

void route_quit_signals(QObject* context, std::function<void()> on_signal) {
    // Non-blocking ends keep the handler from hanging on a full pipe and let the draining loop
    // below stop once it is empty.
    if (wake_pipe[0] < 0 && ::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(wake_pipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context,
                     [on_signal = std::move(on_signal)] {
                         char buf[64];
                         while (::read(wake_pipe[0], buf, sizeof buf) > 0) {
                         }
                         on_signal();
                     });
    // Installed last, when the pipe and its reader are ready.
    struct sigaction sa {};
    sa.sa_handler = &on_quit_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

}  // namespace tavelin::app
