// The sample-picture task writing its six 1080 x 1080 pictures into an empty folder, against
// `ffmpeg -f lavfi -i color=...:s=1080x1080 -frames:v 1` writing six PNGs of the same size: wall
// time of each, the median of a few runs, and ours / theirs (target <= 1.5). The whole preview
// job (the pictures, then each read as an asset) is printed beside them.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "child_timing.h"
#include "tavelin_test/support.h"
#include "text/template_samples.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

}  // namespace

int main() {
    tavelin::test::TempDir dir;
    const int runs = 7;

    std::vector<double> ours, job;
    for (int i = 0; i < runs; ++i) {
        const fs::path root = dir / ("ours-" + std::to_string(i));
        const auto t0 = Clock::now();
        const auto made = tavelin::app::template_preview_setup(root);
        ours.push_back(seconds_since(t0));
        if (made.size() != tavelin::app::kSamplePictureCount) {
            std::fprintf(stderr, "only %zu sample pictures were written\n", made.size());
            return 1;
        }
        fs::remove_all(root);

        const fs::path job_root = dir / ("job-" + std::to_string(i));
        const auto t1 = Clock::now();
        const auto assets = tavelin::app::make_sample_assets(job_root);
        job.push_back(seconds_since(t1));
        if (assets.size() != tavelin::app::kSamplePictureCount) {
            std::fprintf(stderr, "only %zu sample assets were made\n", assets.size());
            return 1;
        }
        fs::remove_all(job_root);
    }

    // Six flat colours, one file each.
    const char* colours[] = {"0xff7a59", "0x5b8def", "0x2bb673",
                             "0xf5b400", "0xa66cff", "0xff5e8a"};
    std::vector<double> theirs;
    for (int i = 0; i < runs; ++i) {
        const fs::path folder = dir / ("theirs-" + std::to_string(i));
        fs::create_directories(folder);
        const auto t0 = Clock::now();
        for (int k = 0; k < 6; ++k)
            (void)tavelin::bench::timed(
                {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                 std::string("color=c=") + colours[k] + ":s=1080x1080", "-frames:v", "1",
                 (folder / ("sample-" + std::to_string(k + 1) + ".png")).string()});
        theirs.push_back(seconds_since(t0));
        fs::remove_all(folder);
    }

    const double a = tavelin::bench::median(ours);
    const double b = tavelin::bench::median(theirs);
    std::printf("six sample pictures written: %.1f ms (the whole preview job %.1f ms)\n", a * 1e3,
                tavelin::bench::median(job) * 1e3);
    std::printf("ffmpeg writing six 1080 x 1080 PNGs: %.1f ms\n", b * 1e3);
    std::printf("ours / theirs = %.2f (target <= 1.5)\n", a / b);
    return 0;
}
