#pragma once
// Small videos made once per test run by the ffmpeg command line.
#include <map>
#include <mutex>
#include <string>

#include "tavelin_test/support.h"

namespace tavelin::app::test {

// The path of a clip made from an ffmpeg lavfi source; empty when it could not be made.
inline std::string lavfi_clip(const std::string& name, const std::string& source,
                              const std::string& extra = "") {
    static std::mutex lock;
    static tavelin::test::TempDir dir;
    static std::map<std::string, std::string> made;
    std::lock_guard guard(lock);
    if (auto it = made.find(name); it != made.end()) return it->second;
    const std::string out = (dir / name).string();
    std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-y", "-loglevel", "error",
                                     "-f",     "lavfi",    "-i", source};
    if (!extra.empty()) argv.insert(argv.end(), {"-f", "lavfi", "-i", extra, "-shortest"});
    argv.insert(argv.end(),
                {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", out});
    const bool ok = tavelin::test::run_quiet(argv) == 0;
    return made[name] = ok ? out : std::string();
}

// 2 s of 320 x 240 at 25 frames a second with a tone.
inline std::string small_clip() {
    return lavfi_clip("small.mp4", "testsrc2=size=320x240:rate=25:duration=2",
                      "sine=frequency=440:duration=2");
}

}  // namespace tavelin::app::test
