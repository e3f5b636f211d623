// The screen and camera recorders against the ffmpeg command line doing the same work in the
// same run: 20 s of a 1920x1080 Xvfb screen through x11grab, and 20 s of a 1280x720 test
// camera, each to H.264 at 30 frames a second with a keyframe every 60. Prints the CPU time of
// each, their ratio (target: ours at most 1.2 times the peer's) and the frames written per
// second (target: at least 29.5 for ours). Needs Xvfb and ffmpeg.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "capture/xvfb_display.h"
#include "tavelin/media/capture/camera.h"
#include "tavelin/media/capture/recording_handle.h"
#include "tavelin/media/encoder.h"
#include "tavelin_test/support.h"

using namespace tavelin::media;

namespace {

constexpr double kSeconds = 20.0;

double cpu_seconds(const rusage& r) {
    return r.ru_utime.tv_sec + r.ru_stime.tv_sec + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

double frames_per_second(const std::filesystem::path& file) {
    auto packets = video_packet_sizes(file);
    if (!packets || packets->empty()) return 0.0;
    return packets->size() / kSeconds;
}

struct Figures {
    double cpu = 0.0;
    double fps = 0.0;
};

// Our recorder for the seconds, timed by the process's own CPU time.
Figures ours(const std::function<tavelin::core::Result<std::unique_ptr<RecordingHandle>>()>& start,
             const std::filesystem::path& out) {
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    auto h = start();
    if (!h) {
        std::fprintf(stderr, "ours: %s\n", h.error().message.c_str());
        return {};
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
    auto take = (*h)->finish();
    getrusage(RUSAGE_SELF, &after);
    if (!take) std::fprintf(stderr, "ours: %s\n", take.error().message.c_str());
    return {cpu_seconds(after) - cpu_seconds(before), frames_per_second(out)};
}

// The ffmpeg command line, timed by the child's CPU time.
Figures peer(std::vector<std::string> args, const std::filesystem::path& out) {
    args.push_back(out.string());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        execvp("ffmpeg", argv.data());
        _exit(127);
    }
    int status = 0;
    rusage r{};
    wait4(pid, &status, 0, &r);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "ffmpeg failed\n");
    return {cpu_seconds(r), frames_per_second(out)};
}

void print(const char* what, const Figures& a, const Figures& b) {
    std::printf(
        "%s: ours %.2f s CPU, %.2f frames/s; ffmpeg %.2f s CPU, %.2f frames/s; "
        "CPU ours / ffmpeg = %.2f (target <= 1.2), ours %.2f frames/s (target >= 29.5)\n",
        what, a.cpu, a.fps, b.cpu, b.fps, b.cpu > 0 ? a.cpu / b.cpu : 0.0, a.fps);
}

}  // namespace

int main() {
    tavelin::media::test::XvfbDisplay x("1920x1080x24");
    if (!x.running()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    tavelin::test::TempDir dir;
    const std::string rate = std::to_string(video_bit_rate(1920, 1080, 30, 1, VideoCodec::H264));
    const auto screen_ours = dir.path() / "ours.mp4";
    const Figures a = ours([&] { return start_screen_recorder(screen_ours, false); }, screen_ours);
    const Figures b = peer(
        {"ffmpeg",      "-loglevel", "error", "-y",     "-f", "x11grab", "-framerate", "30",
         "-draw_mouse", "0",         "-i",    x.name(), "-t", "20",      "-c:v",       "libx264",
         "-preset",     "fast",      "-b:v",  rate,     "-g", "60",      "-pix_fmt",   "yuv420p"},
        dir.path() / "peer.mp4");
    print("screen 1920x1080", a, b);

    const std::string camera_rate =
        std::to_string(video_bit_rate(1280, 720, 30, 1, VideoCodec::H264));
    const auto camera_ours = dir.path() / "camera.mp4";
    const Figures c = ours(
        [&] {
            return start_camera_recorder(
                {"lavfi:testsrc2=size=1280x720:rate=30,realtime", "Test camera"}, camera_ours);
        },
        camera_ours);
    const Figures d = peer({"ffmpeg",  "-loglevel", "error",    "-y",
                            "-f",      "lavfi",     "-i",       "testsrc2=size=1280x720:rate=30",
                            "-t",      "20",        "-c:v",     "libx264",
                            "-preset", "fast",      "-b:v",     camera_rate,
                            "-g",      "60",        "-pix_fmt", "yuv420p"},
                           dir.path() / "camera-peer.mp4");
    print("camera 1280x720", c, d);
    return 0;
}
