#pragma once
// The automation port's transport: a listener on 127.0.0.1, one thread per connection reading
// command lines and writing one reply line each, in order. Commands reach the main thread
// through the command channel; these threads never touch the view.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "qa/qa_channel.h"

namespace tavelin::app {

struct QaServerLimits {
    // A line longer than this, line end excluded, closes its connection: the commands are a
    // few bytes, and an endless line must not grow without limit.
    std::size_t max_line = 4096;
    // Connections over this many at once are closed as soon as they are accepted, so a local
    // client cannot use up the program's threads.
    int max_connections = 16;
    // A connection whose next line has not come whole within this long is closed, so clients
    // that connect and say nothing can't hold every place.
    std::chrono::milliseconds line_wait{10000};
};

// The command text of one line: its line end ("\n", a "\r" before it) removed, then Unicode
// white space trimmed at both ends. The line must be valid UTF-8.
std::string qa_command_text(std::string_view line);

// A listening socket on 127.0.0.1 at the port (0: one the system picks), or -1.
int qa_open_listener(uint16_t port);
// The port a socket is bound to, or 0.
uint16_t qa_bound_port(int fd);

// The server thread's body: accepts until the listener is shut down, one detached thread a
// connection. Takes ownership of the listener.
void qa_serve(int listener, std::shared_ptr<QaCommandChannel> channel, QaServerLimits limits);
// One connection's body: lines in, replies out, until either side ends or a line does not come
// whole within the limits' wait. Takes the socket.
void qa_serve_connection(int fd, std::shared_ptr<QaCommandChannel> channel,
                         const QaServerLimits& limits);

// Opens the listener and starts the detached server thread; false when the listener can't be
// opened or the thread can't start (the program then runs without the port).
bool qa_start_server(uint16_t port, std::shared_ptr<QaCommandChannel> channel,
                     QaServerLimits limits = {});

}  // namespace tavelin::app
