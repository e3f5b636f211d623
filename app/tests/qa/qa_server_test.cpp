#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "qa/qa_server.h"
#include "tavelin_test/loopback.h"

namespace tavelin::app {
namespace {

TEST(QaCommandText, LineEndsAndUnicodeWhiteSpaceAreTrimmed) {
    struct Case {
        std::string_view line;
        std::string_view command;
    };
    const Case cases[] = {
        {"map\n", "map"},
        {"  map \r\n", "map"},
        {"\tmap", "map"},
        {"map\r", "map"},  // a last line without "\n": the "\r" is white space
        {"\u00a0\u3000map\u2028\u0085\n", "map"},
        {"map now\n", "map now"},
        {"\n", ""},
        {"\r\n", ""},
        {"MAP\n", "MAP"},
        {"\u00e9\n", "\u00e9"},  // a two-byte letter is kept
        {"x\u3000", "x"},
    };
    for (const auto& c : cases) EXPECT_EQ(qa_command_text(c.line), c.command) << c.line;
    // A character cut off by the end of the line is read no further than the line, even
    // where the bytes after it would complete a space (U+2000).
    const std::string space = "\xE2\x80\x80";
    EXPECT_EQ(qa_command_text(std::string_view(space).substr(0, 2)), "\xE2\x80");
    EXPECT_EQ(qa_command_text("a \xE2"), "a \xE2");
}

// A server on a port the system picks, whose "main thread" answers "<n>:<command>".
class Server {
public:
    explicit Server(QaServerLimits limits = {}) {
        channel = std::make_shared<QaCommandChannel>();
        int fd = qa_open_listener(0);
        EXPECT_GE(fd, 0);
        listener = fd;
        port = qa_bound_port(fd);
        server = std::thread([fd, ch = channel, limits] { qa_serve(fd, ch, limits); });
        answerer = std::thread([this] {
            int n = 0;
            while (!stop) {
                if (auto r = channel->try_receive()) {
                    r->reply.send(std::to_string(++n) + ":" + r->command);
                } else {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }
        });
    }
    ~Server() {
        stop = true;
        answerer.join();
        ::shutdown(listener, SHUT_RDWR);
        server.join();
        channel->close();
    }
    std::shared_ptr<QaCommandChannel> channel;
    int listener = -1;
    uint16_t port = 0;
    std::atomic<bool> stop{false};
    std::thread server, answerer;
};

int connect_to(uint16_t port) {
    return test::connect_loopback(port, 5);
}

void write_all(int fd, std::string_view s) {
    ASSERT_EQ(::send(fd, s.data(), s.size(), MSG_NOSIGNAL), static_cast<ssize_t>(s.size()));
}

// Everything the server sends until it closes the connection (or 5 s pass).
std::string read_to_end(int fd) {
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) out.append(buf, n);
    return out;
}

TEST(QaServer, EachLineGetsOneReplyInOrderAndALastLineWithoutAnEndCounts) {
    Server s;
    int fd = connect_to(s.port);
    ASSERT_GE(fd, 0);
    write_all(fd, "state\nMAP\n\tmap\r\n\nperf ");
    ::shutdown(fd, SHUT_WR);
    EXPECT_EQ(read_to_end(fd), "1:state\n2:MAP\n3:map\n4:\n5:perf\n");
    ::close(fd);
}

TEST(QaServer, TwoClientsGetTheirOwnRepliesInTheirOwnOrder) {
    Server s;
    int a = connect_to(s.port), b = connect_to(s.port);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    std::thread ta([&] {
        for (int i = 0; i < 50; ++i) write_all(a, "a" + std::to_string(i) + "\n");
    });
    std::thread tb([&] {
        for (int i = 0; i < 50; ++i) write_all(b, "b" + std::to_string(i) + "\n");
    });
    ta.join();
    tb.join();
    std::string ra = test::read_lines(a, 50), rb = test::read_lines(b, 50);
    for (auto [text, letter] : {std::pair{ra, 'a'}, std::pair{rb, 'b'}}) {
        std::size_t pos = 0;
        for (int i = 0; i < 50; ++i) {
            std::string want = std::string(":") + letter + std::to_string(i) + "\n";
            std::size_t at = text.find(want, pos);
            ASSERT_NE(at, std::string::npos) << letter << i;
            pos = at + want.size();
        }
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 50);
    }
    ::close(a);
    ::close(b);
}

TEST(QaServer, ALineThatIsNotUtf8ClosesOnlyItsConnection) {
    Server s;
    int bad = connect_to(s.port), good = connect_to(s.port);
    write_all(bad, "map\nma\xffp\nperf\n");
    EXPECT_EQ(read_to_end(bad), "1:map\n");
    write_all(good, "state\n");
    EXPECT_EQ(test::read_lines(good, 1).substr(1), ":state\n");
    ::close(bad);
    ::close(good);
}

TEST(QaServer, ALineOverTheLimitClosesTheConnection) {
    Server s(QaServerLimits{.max_line = 300});
    int fd = connect_to(s.port);
    write_all(fd, std::string(300, ' ') + "\r\n");  // at the limit: answered
    EXPECT_EQ(test::read_lines(fd, 1), "1:\n");
    // An endless line is cut off once it passes the limit, without waiting for its end.
    write_all(fd, std::string(2000, 'x'));
    EXPECT_EQ(read_to_end(fd), "");
    ::close(fd);
}

TEST(QaServer, ConnectionsOverTheLimitAreClosedAtOnce) {
    Server s(QaServerLimits{.max_connections = 2});
    int a = connect_to(s.port), b = connect_to(s.port);
    write_all(a, "ping\n");
    write_all(b, "ping\n");
    EXPECT_EQ(test::read_lines(a, 1).substr(1), ":ping\n");
    EXPECT_EQ(test::read_lines(b, 1).substr(1), ":ping\n");
    int c = connect_to(s.port);
    ASSERT_GE(c, 0);
    EXPECT_EQ(read_to_end(c), "");  // closed without a reply
    ::close(c);
    ::close(a);
    // Once one has gone, a new client is served again.
    bool served = false;
    for (int i = 0; i < 100 && !served; ++i) {
        int d = connect_to(s.port);
        ::send(d, "again\n", 6, MSG_NOSIGNAL);
        served = test::read_lines(d, 1).find(":again\n") != std::string::npos;
        ::close(d);
        if (!served) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(served);
    ::close(b);
}

// Whether the server ended the connection: the read sees its end, not the client's timeout.
bool ended_by_server(int fd) {
    char c;
    ssize_t n;
    while ((n = ::recv(fd, &c, 1, 0)) > 0) {
    }
    return n == 0;
}

TEST(QaServer, ClientsThatSayNothingAreClosedAndFreeTheirPlaces) {
    using namespace std::chrono_literals;
    Server s(QaServerLimits{.max_connections = 3, .line_wait = 200ms});
    int idle[3];
    for (int& fd : idle) ASSERT_GE(fd = connect_to(s.port), 0);
    // One of them half a line: it is not answered, and the wait runs for it too.
    write_all(idle[0], "sta");
    for (int fd : idle) {
        EXPECT_TRUE(ended_by_server(fd));
        ::close(fd);
    }
    // A closed place is given back just after its socket ends: try until one is free.
    bool served = false;
    for (auto end = std::chrono::steady_clock::now() + 10s;
         !served && std::chrono::steady_clock::now() < end;) {
        int d = connect_to(s.port);
        ::send(d, "state\n", 6, MSG_NOSIGNAL);
        served = test::read_lines(d, 1).find(":state\n") != std::string::npos;
        ::close(d);
        std::this_thread::yield();
    }
    EXPECT_TRUE(served);
}

TEST(QaServer, TheWaitIsForTheWholeLineNotEachPieceOfIt) {
    using namespace std::chrono_literals;
    Server s(QaServerLimits{.line_wait = 300ms});
    int fd = connect_to(s.port);
    ASSERT_GE(fd, 0);
    // Answered lines each start a wait of their own.
    write_all(fd, "a\n");
    EXPECT_EQ(test::read_lines(fd, 1), "1:a\n");
    write_all(fd, "b\n");
    EXPECT_EQ(test::read_lines(fd, 1), "2:b\n");
    // A byte every 50 ms never ends the line: the connection is closed all the same.
    bool closed = false;
    for (int i = 0; i < 200 && !closed; ++i) {
        closed = ::send(fd, "x", 1, MSG_NOSIGNAL) != 1;
        pollfd watch{fd, POLLIN, 0};
        closed = closed || ::poll(&watch, 1, 50) == 1;
    }
    EXPECT_TRUE(closed);
    EXPECT_TRUE(ended_by_server(fd) || errno == ECONNRESET);
    ::close(fd);
}

TEST(QaServer, ARequestDroppedWithoutAReplyEndsItsConnection) {
    auto channel = std::make_shared<QaCommandChannel>();
    int listener = qa_open_listener(0);
    ASSERT_GE(listener, 0);
    std::thread server([listener, channel] { qa_serve(listener, channel, {}); });
    int fd = connect_to(qa_bound_port(listener));
    write_all(fd, "map\n");
    std::optional<QaRequest> r;
    for (int i = 0; i < 500 && !r; ++i) {
        r = channel->try_receive();
        if (!r) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(r);
    r.reset();  // the main side gives up on it: the connection must not hang
    EXPECT_EQ(read_to_end(fd), "");
    ::close(fd);
    ::shutdown(listener, SHUT_RDWR);
    server.join();
}

TEST(QaServer, TheListenerIsOnLoopbackOnlyAndABusyPortOpensNone) {
    int fd = qa_open_listener(0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    EXPECT_EQ(ntohl(addr.sin_addr.s_addr), INADDR_LOOPBACK);
    EXPECT_EQ(qa_open_listener(qa_bound_port(fd)), -1);
    EXPECT_FALSE(qa_start_server(qa_bound_port(fd), std::make_shared<QaCommandChannel>()));
    ::close(fd);
}

}  // namespace
}  // namespace tavelin::app
