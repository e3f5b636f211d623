#include "qa/qa_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "tavelin/core/json/writer.h"
#include "tavelin/core/thread.h"
#include "tavelin/core/utf8.h"

namespace tavelin::app {

namespace {

bool is_continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

bool send_all(int fd, std::string_view data) {
    while (!data.empty()) {
        // No SIGPIPE: a client that went away must only end its own connection.
        ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

std::string qa_command_text(std::string_view line) {
    if (!line.empty() && line.back() == '\n') {
        line.remove_suffix(1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    }
    // Leading white space.
    while (!line.empty()) {
        const core::Utf8Step step = core::utf8_step(line, 0);
        if (step.kind != core::Utf8Step::Kind::Complete || !core::is_white_space(step.code_point))
            break;
        line.remove_prefix(step.length);
    }
    // Trailing white space: step back to the start of the last code point.
    while (!line.empty()) {
        std::size_t start = line.size() - 1;
        while (start > 0 && is_continuation(static_cast<unsigned char>(line[start]))) --start;
        const core::Utf8Step step = core::utf8_step(line, start);
        if (step.kind != core::Utf8Step::Kind::Complete || start + step.length != line.size() ||
            !core::is_white_space(step.code_point))
            break;
        line.remove_suffix(line.size() - start);
    }
    return std::string(line);
}

int qa_open_listener(uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    // Loopback only: the port answers clients on this computer and nowhere else.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

uint16_t qa_bound_port(int fd) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return 0;
    return ntohs(addr.sin_port);
}

void qa_serve_connection(int fd, std::shared_ptr<QaCommandChannel> channel,
                         const QaServerLimits& limits) {
    const std::size_t max_line = limits.max_line;
    std::string pending;
    char buf[8192];
    bool input_ended = false;
    bool timed_out = false;
    for (;;) {
        // One line at a time: the next is looked at only after the reply to this one is out.
        // The wait is for the whole line, so a byte now and then does not keep it open.
        const auto deadline = std::chrono::steady_clock::now() + limits.line_wait;
        std::size_t nl = pending.find('\n');
        while (nl == std::string::npos && !input_ended) {
            if (pending.size() > max_line + 1) break;  // room for a "\r" before the "\n"
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd watch{fd, POLLIN, 0};
            const int ready =
                left.count() > 0 ? ::poll(&watch, 1, static_cast<int>(left.count())) : 0;
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) {
                timed_out = true;
                break;
            }
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                pending.clear();
                input_ended = true;
                break;
            }
            if (n == 0) {
                input_ended = true;
                break;
            }
            std::size_t from = pending.size();
            pending.append(buf, static_cast<std::size_t>(n));
            nl = pending.find('\n', from);
        }
        if (timed_out) break;
        std::string line;
        if (nl != std::string::npos) {
            line = pending.substr(0, nl + 1);
            pending.erase(0, nl + 1);
        } else if (input_ended && !pending.empty()) {
            line = std::move(pending);  // a last line ended by closing the sending side
            pending.clear();
        } else {
            break;  // end of input, or a line past the limit
        }
        std::size_t body = line.size() - (line.back() == '\n' ? 1 : 0);
        if (body > 0 && line[body - 1] == '\r') --body;
        if (body > max_line) break;
        if (!core::json::is_valid_utf8(line)) break;
        auto [reply_to, replies] = core::make_channel<std::string>();
        if (!channel->send(QaRequest{qa_command_text(line), std::move(reply_to)})) break;
        auto reply = replies.recv();
        if (!reply) break;
        reply->push_back('\n');
        if (!send_all(fd, *reply)) break;
    }
    ::close(fd);
}

void qa_serve(int listener, std::shared_ptr<QaCommandChannel> channel, QaServerLimits limits) {
    auto open_connections = std::make_shared<std::atomic<int>>(0);
    for (;;) {
        int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EBADF || errno == EINVAL || errno == ENOTSOCK) break;  // shut down
            // Out of descriptors or memory: wait a little instead of spinning.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        if (open_connections->fetch_add(1) >= limits.max_connections) {
            open_connections->fetch_sub(1);
            ::close(fd);
            continue;
        }
        auto t = core::start_thread("qa-connection", [fd, channel, open_connections, limits] {
            qa_serve_connection(fd, channel, limits);
            open_connections->fetch_sub(1);
        });
        if (t) {
            t->detach();
        } else {
            // No thread for this client: it is closed, the others go on.
            open_connections->fetch_sub(1);
            ::close(fd);
        }
    }
    ::close(listener);
}

bool qa_start_server(uint16_t port, std::shared_ptr<QaCommandChannel> channel,
                     QaServerLimits limits) {
    int fd = qa_open_listener(port);
    if (fd < 0) return false;
    auto t = core::start_thread(
        "qa-port", [fd, channel = std::move(channel), limits] { qa_serve(fd, channel, limits); });
    if (!t) {
        ::close(fd);
        return false;
    }
    t->detach();
    return true;
}

}  // namespace tavelin::app
