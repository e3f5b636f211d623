// The preview copies' folder: measuring 2,000 copies against `du -sb`, and moving 400 MB of
// copies from a tmpfs to the build folder's disk against `cp -r` of the same files.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_timing.h"
#include "ratio_reporter.h"
#include "tavelin/media/preview_copy.h"
#include "tavelin/media/preview_copy_move.h"

using namespace tavelin;
namespace fs = std::filesystem;

namespace {

// Sixteen hex digits counted from 1, so each index has its own name: i = 15 gives
// 0000000000000010.mp4. With the ending and the closing zero that is 21 bytes, inside the 32.
std::string copy_name(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "%016x.mp4", i + 1);
    return name;
}

// A folder of `count` copies of `bytes` each, written out (not sparse), made once.
fs::path copies_folder(const fs::path& where, int count, std::size_t bytes) {
    fs::create_directories(where);
    const std::string block(bytes, 'x');
    for (int i = 0; i < count; ++i) {
        const fs::path p = where / copy_name(i);
        std::error_code ec;
        // A file already there at full size is kept, so a second call writes just what is missing
        // or cut short. Passing `ec` turns a failed look into a rewrite rather than an exception.
        if (fs::exists(p, ec) && fs::file_size(p, ec) == bytes) continue;
        std::ofstream(p, std::ios::binary) << block;
    }
    return where;
}

fs::path bench_dir() {
    const char* base = std::getenv("TMPDIR");
    return fs::path(base && *base ? base : "/tmp") / "tavelin-storage-bench";
}

// The disk the build folder is on: beside this program.
fs::path build_disk_dir() {
    // The link names the running program itself, so the current folder makes no difference.
    return fs::read_symlink("/proc/self/exe").parent_path() / "storage-bench-target";
}

// The process id keeps two runs at once apart and stays the same within a run, so the cleanup
// finds what the setup made.
fs::path tmpfs_dir() {
    return fs::path("/dev/shm") / ("tavelin-storage-bench-" + std::to_string(::getpid()));
}

constexpr int kMeasured = 2000;
// 400 MB in 40 copies of 10 MB.
constexpr int kMoved = 40;
constexpr std::size_t kMovedBytes = std::size_t{10} << 20;

void BM_SizeOurs(benchmark::State& state) {
    const fs::path folder = copies_folder(bench_dir() / "two-thousand", kMeasured, 4096);
    std::uint64_t total = 0;
    for (auto _ : state) {
        total = media::preview_copies_size(folder);
        benchmark::DoNotOptimize(total);
    }
    state.counters["bytes"] = static_cast<double>(total);
}

void BM_SizeDuSb(benchmark::State& state) {
    const fs::path folder = copies_folder(bench_dir() / "two-thousand", kMeasured, 4096);
    // The time counts starting the `du` process as well as its walk.
    for (auto _ : state) (void)bench::timed({"du", "-sb", folder.string()});
}

void BM_MoveOurs(benchmark::State& state) {
    const fs::path to = build_disk_dir() / "ours";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(to);
        // Refills the source with whatever the last round's move took out. It lies on another file
        // system than the target, so a rename can't do the job and the bytes must be copied.
        const fs::path from = copies_folder(tmpfs_dir() / "ours", kMoved, kMovedBytes);
        media::PreviewCopyShared copies;
        copies.settings = std::make_shared<media::PreviewCopySettings>();
        copies.settings->folder = from;
        state.ResumeTiming();
        if (!media::move_to_folder(copies, to)) state.SkipWithError("the move failed");
    }
    fs::remove_all(to);
    fs::remove_all(tmpfs_dir());
}

void BM_MoveCpR(benchmark::State& state) {
    const fs::path to = build_disk_dir() / "cp";
    for (auto _ : state) {
        state.PauseTiming();
        // `cp -r` makes `to` the copy only when `to` doesn't exist; left in place, the next
        // round's copy would land inside it as cp/cp.
        fs::remove_all(to);
        const fs::path from = copies_folder(tmpfs_dir() / "cp", kMoved, kMovedBytes);
        state.ResumeTiming();
        (void)bench::timed({"cp", "-r", from.string(), to.string()});
    }
    fs::remove_all(to);
    fs::remove_all(tmpfs_dir());
}

}  // namespace

// A fixed count adds "/iterations:20" to the reported name, and main looks the results up by that
// full name: change both together.
BENCHMARK(BM_SizeOurs)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SizeDuSb)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_MoveOurs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MoveCpR)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("BM_SizeOurs/iterations:20", "BM_SizeDuSb/iterations:20");
    reporter.print_ratio("BM_MoveOurs/iterations:3", "BM_MoveCpR/iterations:3");
    benchmark::Shutdown();
    return 0;
}
