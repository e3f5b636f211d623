#pragma once
// A client end on 127.0.0.1 for tests and benchmarks of the automation port.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace tavelin::test {

// A connected socket, or -1. With a timeout, a read that waits longer gives up, so a server
// that never answers fails its test instead of hanging it.
inline int connect_loopback(std::uint16_t port, int recv_timeout_seconds = 0) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    if (recv_timeout_seconds > 0) {
        timeval tv{recv_timeout_seconds, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    return fd;
}

// Up to `lines` whole lines, each with its line end; less when the connection ends first.
inline std::string read_lines(int fd, int lines) {
    std::string out;
    char c;
    while (lines > 0 && ::recv(fd, &c, 1, 0) == 1) {
        out += c;
        if (c == '\n') --lines;
    }
    return out;
}

}  // namespace tavelin::test
