/*
 * Drives a QaPortSession over a real loopback socket. A client thread sends newline-ended commands
 * and gathers reply lines, while the main thread turns the app through the harness, since that is
 * where the command handler has to run. The first exchange must be answered in order; then the
 * session is dropped and a second client must get nothing back.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <thread>

#include "../ui/harness.h"
#include "qa/qa_session.h"

namespace tavelin::app {
namespace {

// Lines from a client thread, so the main thread stays free to run the commands.
std::future<std::string> ask(uint16_t port, std::string text, int lines) {
    // The socket calls block, so they can't sit on the thread that has to answer them. A receive
    // gives up after five seconds; a failed connect, a timeout or a closed connection just yields
    // the text read so far.
    return std::async(std::launch::async, [port, text, lines]() mutable {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::string out;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
            timeval tv{5, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
            char c;
            while (lines > 0 && ::recv(fd, &c, 1, 0) == 1) {
                out += c;
                if (c == '\n') --lines;
            }
        }
        ::close(fd);
        return out;
    });
}

// Port 0 lets the system pick a free number; the listener is closed again so that the session can
// bind it.
uint16_t free_port() {
    int fd = qa_open_listener(0);
    uint16_t p = qa_bound_port(fd);
    ::close(fd);
    return p;
}

TEST(QaPortSession, CommandsRunOnTheMainThreadInOrderUntilTheSessionIsDropped) {
    ui::test::Harness h(
        [](ui::Window&, ui::Ctx<ui::test::TestView>&) { return ui::AnyElement(ui::div()); });
    const auto main_thread = std::this_thread::get_id();
    int n = 0;
    uint16_t port = free_port();
    auto session = QaPortSession::start(h.app, port, [&](const std::string& c) {
        EXPECT_EQ(std::this_thread::get_id(), main_thread);
        return std::to_string(++n) + c;
    });
    ASSERT_TRUE(session->listening());
    auto reply = ask(port, "a\nb\n", 2);
    ASSERT_TRUE(h.wait_until(
        [&] { return reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(reply.get(), "1a\n2b\n");
    session.reset();
    // The command task is gone: the next command ends the connection without a reply.
    auto after = ask(port, "c\n", 1);
    ASSERT_TRUE(h.wait_until(
        [&] { return after.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(after.get(), "");
    EXPECT_EQ(n, 2);
}

}  // namespace
}  // namespace tavelin::app
