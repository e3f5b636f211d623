// The filter tiles' previews of one 1080p frame (one decode at thumbnail size, the crop, then
// every look preset at 128 × 128) against ffmpeg's one-frame thumbnail of the same frame,
// `ffmpeg -ss T -i F -frames:v 1 -vf scale=128:-2`: wall time of each, the median of a few
// runs, and ours / theirs (target <= 3).
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "child_timing.h"
#include "inspector/tool_settings.h"
#include "tavelin/media/look_presets.h"
#include "tavelin_test/support.h"

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

int main() {
    tavelin::test::TempDir dir;
    const std::string clip = (dir / "talk.mp4").string();
    // Ten seconds of 1080p with a keyframe every two seconds, so the seek decodes up to a
    // second's frames as a real clip would.
    if (tavelin::test::run_quiet({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi",
                                  "-i", "testsrc2=size=1920x1080:rate=30:duration=10", "-c:v",
                                  "libx264", "-preset", "ultrafast", "-g", "60", "-pix_fmt",
                                  "yuv420p", clip}) != 0) {
        std::fprintf(stderr, "could not make the 1080p clip\n");
        return 1;
    }
    const double at = 5.5;
    const tavelin::core::Crop crop{0.05, 0.0, 0.05, 0.0};
    const int runs = 9;

    std::vector<double> ours;
    std::size_t pictures = 0;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        const auto made = tavelin::app::look_preview_job(clip, at, crop);
        ours.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
        if (!made) {
            std::fprintf(stderr, "no previews of the clip\n");
            return 1;
        }
        pictures = made->size();
    }

    std::vector<double> theirs;
    const std::string thumb = (dir / "thumb.png").string();
    for (int i = 0; i < runs; ++i)
        theirs.push_back(tavelin::bench::timed({"ffmpeg", "-nostdin", "-loglevel", "error", "-y",
                                                "-ss", std::to_string(at), "-i", clip, "-frames:v",
                                                "1", "-vf", "scale=128:-2", thumb})
                             .wall);

    const double a = tavelin::bench::median(ours);
    const double b = tavelin::bench::median(theirs);
    std::printf("filter previews of a 1080p frame: %.1f ms for %zu pictures (%zu looks)\n", a * 1e3,
                pictures, tavelin::media::look_presets().size());
    std::printf("ffmpeg one-frame thumbnail: %.1f ms\n", b * 1e3);
    std::printf("ours / theirs = %.2f (target <= 3)\n", a / b);
    return 0;
}
