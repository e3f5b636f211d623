#pragma once
// A one-thread HTTP server on 127.0.0.1 for download and request tests: each connection's
// request (its head, and the body its Content-Length announces) is recorded whole and answered
// by the test's handler, which may also cut the connection short. It can also answer late,
// never answer, stall after part of its answer, or close without a word, as broken servers do.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tavelin::test {

class LoopbackHttp {
public:
    // Given the request, returns the bytes to send; the connection is closed after them.
    using Handler = std::function<std::string(const std::string& request)>;

    explicit LoopbackHttp(Handler handler) : handler_(std::move(handler)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackHttp() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        release_.notify_all();
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }

    std::string url(const std::string& path = "/model.bin") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::vector<std::string> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    int port() const { return port_; }

    // How the next answers go; set before the client connects.
    void answer_after(std::chrono::milliseconds delay) { delay_ = delay; }
    // Reads the request and keeps the connection open, silent, until the server ends.
    void never_answer() { stall_at_ = 0; }
    // Sends this many bytes of the handler's answer, then holds the connection silently.
    void stall_after(std::size_t bytes) { stall_at_ = static_cast<long long>(bytes); }
    // Reads the request and closes the connection without answering.
    void close_without_answer() { close_silently_ = true; }
    // Blocks until a request has been read whole (or the server ends).
    void wait_for_requests(std::size_t count) {
        std::unique_lock lock(mutex_);
        arrived_.wait(lock, [&] { return done_ || requests_.size() >= count; });
    }

private:
    static std::size_t content_length(std::string head) {
        for (char& c : head)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        const auto at = head.find("\r\ncontent-length:");
        if (at == std::string::npos) return 0;
        return static_cast<std::size_t>(std::stoull(head.substr(at + 17)));
    }

    bool finished() {
        std::lock_guard lock(mutex_);
        return done_;
    }

    void serve() {
        while (!finished()) {
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) return;
            std::string head;
            char buf[4096];
            while (head.find("\r\n\r\n") == std::string::npos) {
                const auto n = ::recv(client, buf, sizeof buf, 0);
                if (n <= 0) break;
                head.append(buf, static_cast<std::size_t>(n));
            }
            const auto end = head.find("\r\n\r\n");
            if (end != std::string::npos) {
                const std::size_t want = end + 4 + content_length(head.substr(0, end));
                while (head.size() < want) {
                    const auto n = ::recv(client, buf, sizeof buf, 0);
                    if (n <= 0) break;
                    head.append(buf, static_cast<std::size_t>(n));
                }
            }
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(head);
            }
            arrived_.notify_all();
            if (close_silently_) {
                ::close(client);
                continue;
            }
            std::string reply = handler_(head);
            if (delay_.count() > 0) {
                std::unique_lock lock(mutex_);
                release_.wait_for(lock, delay_, [&] { return done_; });
            }
            const long long stall = stall_at_;
            if (stall >= 0 && static_cast<std::size_t>(stall) < reply.size())
                reply.resize(static_cast<std::size_t>(stall));
            std::size_t sent = 0;
            while (sent < reply.size()) {
                const auto n =
                    ::send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            if (stall >= 0) {
                std::unique_lock lock(mutex_);
                release_.wait(lock, [&] { return done_; });
                ::close(client);
                return;
            }
            ::shutdown(client, SHUT_WR);
            while (::recv(client, buf, sizeof buf, 0) > 0) {
            }
            ::close(client);
        }
    }

    Handler handler_;
    int fd_ = -1;
    int port_ = 0;
    bool done_ = false;
    std::atomic<long long> stall_at_{-1};
    std::atomic<bool> close_silently_{false};
    std::chrono::milliseconds delay_{0};
    std::condition_variable release_;
    std::condition_variable arrived_;
    std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// A port on 127.0.0.1 that was bound and closed again: connecting to it is refused.
inline int refused_loopback_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// The Range header's first byte, or -1 without one.
inline long long range_start(const std::string& request) {
    const auto at = request.find("Range: bytes=");
    if (at == std::string::npos) return -1;
    return std::stoll(request.substr(at + 13));
}

}  // namespace tavelin::test
