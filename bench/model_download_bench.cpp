// The model download against the curl command, both fetching 200 MB from one loopback server
// into a file; prints the ratio.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ratio_reporter.h"
#include "tavelin/captions/model_download.h"

namespace {

namespace fs = std::filesystem;
// 209,715,200 bytes, exactly 200 of the server's 1 MiB chunks. It must stay a multiple of the
// chunk, since serve sends whole chunks and would otherwise pass the Content-Length it announced.
constexpr std::size_t kBytes = 200u * 1024 * 1024;

// Serves the same 200 MB body to every connection, one at a time.
class BodyServer {
public:
    BodyServer() : chunk_(1 << 20, 'm') {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 8);
        // The port was left at 0, so the system chose a free one; getsockname reads it back for
        // the URL.
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        url_ = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/model.bin";
        // Started last, when the socket is listening and the URL is set. A client that connects
        // before the first accept waits in the queue.
        thread_ = std::thread([this] { serve(); });
    }
    ~BodyServer() {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        // The shutdown above makes a waiting accept fail, which ends serve; without it this join
        // could wait forever.
        thread_.join();
    }
    const std::string& url() const { return url_; }

private:
    void serve() {
        for (;;) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            char buf[4096];
            std::string head;
            // Reads up to the blank line that ends the request's headers. The request itself is
            // not looked at, so any path gets the same body.
            while (head.find("\r\n\r\n") == std::string::npos) {
                const auto n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                head.append(buf, static_cast<std::size_t>(n));
            }
            const std::string reply = "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " +
                                      std::to_string(kBytes) + "\r\n\r\n";
            bool ok = ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL) > 0;
            for (std::size_t sent = 0; ok && sent < kBytes; sent += chunk_.size())
                for (std::size_t off = 0; ok && off < chunk_.size();) {
                    // send may take only part of the chunk, so off moves on by what was taken.
                    // MSG_NOSIGNAL turns a client's hang-up into an error, which ends both loops,
                    // where SIGPIPE would end the process.
                    const auto n =
                        ::send(c, chunk_.data() + off, chunk_.size() - off, MSG_NOSIGNAL);
                    ok = n > 0;
                    off += ok ? static_cast<std::size_t>(n) : 0;
                }
            ::close(c);
        }
    }
    std::vector<char> chunk_;
    int fd_ = -1;
    std::string url_;
    std::thread thread_;
};

BodyServer& server() {
    static BodyServer s;
    return s;
}

// The process id keeps two runs at the same time from writing to one file.
fs::path target(const char* name) {
    return fs::temp_directory_path() /
           (std::string("tavelin-bench-") + name + "-" + std::to_string(::getpid()));
}

void BM_DownloadModel(benchmark::State& state) {
    const fs::path dest = target("ours");
    std::atomic<bool> stop{false};
    for (auto _ : state) {
        auto got =
            tavelin::captions::download_model(server().url(), dest, kBytes, stop, [](double) {});
        // The size check and the removal are inside the timed loop in both benchmarks, so they
        // weigh on both sides alike.
        if (!got || fs::file_size(dest) != kBytes) state.SkipWithError("download failed");
        fs::remove(dest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

void BM_CurlCommand(benchmark::State& state) {
    const fs::path dest = target("curl");
    const std::string cmd = "curl -s -o '" + dest.string() + "' '" + server().url() + "'";
    for (auto _ : state) {
        // system starts a shell that runs curl, so the start-up of both is part of the time.
        if (std::system(cmd.c_str()) != 0 || fs::file_size(dest) != kBytes)
            state.SkipWithError("curl failed");
        fs::remove(dest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

// Five passes fetch 1000 MiB for each side. The count is part of the name, so print_ratio in main
// must carry the same "/iterations:5".
BENCHMARK(BM_DownloadModel)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CurlCommand)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    tavelin::captions::init_downloads();
    benchmark::Initialize(&argc, argv);
    tavelin::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.print_ratio("BM_DownloadModel/iterations:5", "BM_CurlCommand/iterations:5");
    return 0;
}
