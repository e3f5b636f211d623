#pragma once
// SIGTERM, SIGINT and SIGHUP quit the program through the event loop, so the quit steps
// (saving among them) run on the main thread and never inside a signal handler.
#include <functional>

class QObject;

namespace tavelin::app {

// Calls on_signal on the main thread once for each of these signals that arrives; the
// handlers stay for the life of the process.
void route_quit_signals(QObject* context, std::function<void()> on_signal);

}  // namespace tavelin::app
