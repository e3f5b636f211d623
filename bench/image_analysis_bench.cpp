// The image analysis against ffmpeg in one run: steadying a shaken 10 s 1080p clip against
// `vidstabdetect` on the same file (times real time, and ours / theirs), the chroma key on a
// 1080p picture against `chromakey` (ms a frame, the ffmpeg figure less a `null` run of the same
// frames), and person coverage ms a 1080p frame.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tavelin/media/mask.h"
#include "tavelin/media/segment.h"
#include "tavelin/media/stabilize.h"
#include "tavelin_test/support.h"

namespace {

using namespace tavelin::media;
using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

bool ffmpeg(std::vector<std::string> args) {
    std::vector<std::string> argv{"ffmpeg", "-nostdin", "-loglevel", "error", "-y"};
    argv.insert(argv.end(), args.begin(), args.end());
    return tavelin::test::run_quiet(argv) == 0;
}

BgraFrame green_screen() {
    BgraFrame f = blank_frame(1920, 1080);
    for (std::uint32_t y = 0; y < 1080; ++y)
        for (std::uint32_t x = 0; x < 1920; ++x) {
            std::uint8_t* p = f.row(y) + x * 4;
            const bool subject = (x - 960.0) * (x - 960.0) / 4 + (y - 540.0) * (y - 540.0) < 3e4;
            p[0] = subject ? 90 : std::uint8_t(50 + x % 20);
            p[1] = subject ? 120 : std::uint8_t(190 + y % 30);
            p[2] = subject ? 200 : 40;
            p[3] = 255;
        }
    return f;
}

}  // namespace

int main() {
    tavelin::test::TempDir dir;
    const std::string png = "/usr/lib/python3/dist-packages/skimage/data/astronaut.png";
    const std::string clip = (dir / "shaken.mp4").string();
    if (!ffmpeg({"-loop", "1", "-framerate", "30", "-i", png, "-t", "10", "-vf",
                 "scale=2112:1188,crop=1920:1080:96+40*sin(2*PI*1.3*t):54+30*sin(2*PI*0.9*t+1)",
                 "-c:v", "libx264", "-preset", "ultrafast", "-crf", "18", "-pix_fmt", "yuv420p",
                 clip})) {
        std::fprintf(stderr, "could not make the shaken clip (is python3-skimage installed?)\n");
        return 1;
    }

    auto t0 = Clock::now();
    const auto steady = steady_clip(clip, 0.0, 10.0, 0.5);
    const double ours = since(t0);
    if (!steady) return 1;
    t0 = Clock::now();
    const bool peer_ok = ffmpeg(
        {"-i", clip, "-vf", "vidstabdetect=result=" + (dir / "t.trf").string(), "-f", "null", "-"});
    const double theirs = since(t0);
    std::printf("steady_clip: %.2f s for 10 s (%.3f x real time)\n", ours, ours / 10.0);
    if (peer_ok)
        std::printf(
            "vidstabdetect: %.2f s (%.3f x real time); ours / theirs = %.2f (target <= 0.5)\n",
            theirs, theirs / 10.0, ours / theirs);

    const BgraFrame screen = green_screen();
    const int frames = 120;
    const tavelin::core::ChromaKey key{40, 200, 60, 0.5f, 0.4f};
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        BgraFrame f = screen;
        t0 = Clock::now();
        for (int i = 0; i < frames; ++i) {
            if (i) std::copy(screen.data.begin(), screen.data.end(), f.data.begin());
            chroma_key(f, key);
        }
        best = std::min(best, since(t0) / frames);
    }
    const std::string raw = (dir / "screen.bgra").string();
    std::ofstream(raw, std::ios::binary)
        .write(reinterpret_cast<const char*>(screen.data.data()),
               std::streamsize(screen.data.size()));
    const auto peer = [&](const std::string& graph) {
        const auto s = Clock::now();
        const bool ok =
            ffmpeg({"-stream_loop", std::to_string(frames - 1), "-f", "rawvideo", "-pix_fmt",
                    "bgra", "-s", "1920x1080", "-i", raw, "-vf", graph, "-f", "null", "-"});
        return ok ? since(s) : -1.0;
    };
    const double null_run = peer("null");
    const double keyed = peer("format=yuva420p,chromakey=0x28C83C:0.12:0.08");
    std::printf("chroma_key 1080p: %.2f ms a frame\n", best * 1e3);
    if (null_run >= 0 && keyed >= 0) {
        const double per = std::max(keyed - null_run, 1e-6) / frames;
        std::printf(
            "ffmpeg chromakey 1080p: %.2f ms a frame; ours / theirs = %.2f (target <= 1.0)\n",
            per * 1e3, best / per);
    }

    const BgraFrame frame = screen;
    (void)person_coverage(frame);  // the first call loads the network
    t0 = Clock::now();
    for (int i = 0; i < 5; ++i) (void)segment_person(frame);
    const double net_ms = since(t0) / 5 * 1e3;
    t0 = Clock::now();
    for (int i = 0; i < 5; ++i) (void)person_coverage(frame);
    std::printf(
        "person_coverage 1080p: %.2f ms a frame, of which the network and clean-up "
        "%.2f ms (%s)\n",
        since(t0) / 5 * 1e3, net_ms,
        person_model_available() ? "model" : "no model: nothing to compute");
    return 0;
}
