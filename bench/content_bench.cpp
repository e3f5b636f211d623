// Installing a music pack of twelve one-minute WAV songs from a server on this machine, each
// song's digest checked, against `curl` fetching the same twelve files.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "child_timing.h"
#include "library/content.h"
#include "ratio_reporter.h"
#include "tavelin/core/sha256.h"
#include "tavelin_test/loopback_http.h"

using namespace tavelin;
namespace fs = std::filesystem;

namespace {

constexpr int kSongs = 12;

fs::path bench_dir() {
    const char* base = std::getenv("TMPDIR");
    return fs::path(base && *base ? base : "/tmp") / "tavelin-content-bench";
}

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The twelve songs by their served paths, made once with ffmpeg.
const std::map<std::string, std::string>& songs() {
    // Kept in memory for the whole run, about 11.5 MB a song (60 s * 48,000 * 2 channels * 2
    // bytes), so the server answers without disk reads. bench::timed is used for its exit on
    // failure; its times are dropped.
    static const std::map<std::string, std::string> made = [] {
        std::map<std::string, std::string> out;
        fs::create_directories(bench_dir());
        for (int i = 0; i < kSongs; ++i) {
            const std::string name = "song-" + std::to_string(i) + ".wav";
            const fs::path p = bench_dir() / name;
            if (!fs::exists(p))
                (void)bench::timed({"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-f", "lavfi",
                                    "-i",
                                    "sine=frequency=" + std::to_string(300 + 20 * i) +
                                        ":sample_rate=48000:duration=60",
                                    "-ac", "2", p.string()});
            out["/library/v1/" + name] = read_all(p);
        }
        return out;
    }();
    return made;
}

// Takes the path from between the first two spaces: in "GET /library/v1/song-3.wav HTTP/1.1" start
// is 4 and the path is 22 characters long. Paths outside songs() get a 404. Both benchmarks call
// songs() before they start a server, so no request waits for ffmpeg.
struct Server {
    test::LoopbackHttp http{[](const std::string& request) {
        const auto start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        const auto it = songs().find(path);
        if (it == songs().end())
            return std::string("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
        return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(it->second.size()) +
               "\r\n\r\n" + it->second;
    }};
};

void BM_InstallPackOurs(benchmark::State& state) {
    (void)songs();
    Server server;
    core::CatalogItem item;
    item.id = "twelve";
    item.kind = core::ContentKind::Music;
    item.name = "Twelve";
    for (const auto& [path, bytes] : songs()) {
        // Bare names: the server knows the songs only under /library/v1/, the directory of the
        // catalog URL passed to the install.
        item.files.push_back(fs::path(path).filename().string());
        // The expected digests come from the very bytes served and are worked out before the timed
        // loop.
        item.sha256.push_back(core::sha256_hex(bytes));
    }
    const fs::path downloads = bench_dir() / "downloads";
    for (auto _ : state) {
        // Deleting the last install is not timed, and each install starts without files it could
        // reuse.
        state.PauseTiming();
        fs::remove_all(downloads);
        state.ResumeTiming();
        if (!app::install_catalog_item(item, server.http.url("/library/v1/catalog.json"),
                                       downloads))
            state.SkipWithError("the install failed");
    }
    fs::remove_all(downloads);
}

void BM_CurlTwelveFiles(benchmark::State& state) {
    (void)songs();
    Server server;
    const fs::path out = bench_dir() / "curl";
    std::vector<std::string> argv{"curl", "-s", "--fail"};
    // Each -o pairs with the URL after it, so a single curl process fetches all the songs, each to
    // its own file.
    for (const auto& [path, bytes] : songs()) {
        argv.push_back("-o");
        argv.push_back((out / fs::path(path).filename()).string());
        argv.push_back(server.http.url(path));
    }
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        // curl does not create the directory of an -o path by itself.
        fs::create_directories(out);
        state.ResumeTiming();
        (void)bench::timed(argv);
    }
    fs::remove_all(out);
}

}  // namespace

BENCHMARK(BM_InstallPackOurs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CurlTwelveFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The library adds "/iterations:3" to the names because of Iterations(3) above, so these
    // strings must change along with that count.
    reporter.print_ratio("BM_InstallPackOurs/iterations:3", "BM_CurlTwelveFiles/iterations:3");
    benchmark::Shutdown();
    return 0;
}
