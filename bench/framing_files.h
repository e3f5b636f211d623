#pragma once
// The framing benchmarks' videos, made by ffmpeg once and kept between runs: a shaky 1080p
// clip (a window wandering over a bigger pattern, as a hand-held camera would) and a 5-minute
// 720p one.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tavelin_test/support.h"

namespace tavelin::bench {

inline std::filesystem::path framing_work_dir() {
    const char* base = std::getenv("TMPDIR");
    const std::filesystem::path dir =
        std::filesystem::path(base && *base ? base : "/tmp") / "tavelin-framing-bench";
    std::filesystem::create_directories(dir);
    return dir;
}

// 120 s at 30 pictures a second.
inline const std::string& shaky_1080p() {
    static const std::string path = [] {
        const std::string p = (framing_work_dir() / "shaky-1080p.mp4").string();
        if (!std::filesystem::exists(p))
            (void)tavelin::test::run_quiet({"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-f",
                                            "lavfi", "-i", "testsrc2=s=2048x1152:r=30:d=120", "-vf",
                                            "crop=1920:1080:x='64+40*sin(t*9)':y='36+30*cos(t*7)'",
                                            "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
                                            "yuv420p", p});
        return p;
    }();
    return path;
}

// 300 s at 30 pictures a second.
inline const std::string& talk_720p() {
    static const std::string path = [] {
        const std::string p = (framing_work_dir() / "talk-720p.mp4").string();
        if (!std::filesystem::exists(p))
            (void)tavelin::test::run_quiet({"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-f",
                                            "lavfi", "-i", "testsrc2=s=1280x720:r=30:d=300", "-c:v",
                                            "libx264", "-preset", "ultrafast", "-pix_fmt",
                                            "yuv420p", p});
        return p;
    }();
    return path;
}

}  // namespace tavelin::bench
