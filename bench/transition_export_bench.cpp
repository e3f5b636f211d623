// A two-clip 1080p30 cut with a 1 s slide into the second clip, exported by us (export_project
// on a project written here) and by the ffmpeg command line's xfade slideleft (with an audio
// crossfade) on the same two files, both 12 s long and encoded alike, at nice 10, interleaved.
// Medians of the rounds, wall and the children's processor seconds; the ratio ours / ffmpeg is
// printed (target <= 1.0). transition_export_bench [ROUNDS]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_timing.h"
#include "sound_bench_support.h"
#include "tavelin_test/support.h"

namespace fs = std::filesystem;
using tavelin::bench::cache_path;
using tavelin::bench::make_once;
using tavelin::bench::median;
using tavelin::bench::peer_encoding;
using tavelin::bench::timed;
using tavelin::bench::Timing;

namespace {

// A 1080p30 file with a tone, made once per machine.
std::string source(const char* name, const char* picture, int seconds, int tone) {
    // The list ends with the same path that make_once gets, so the command writes the file that
    // later runs look for. With -g 60 at 30 frames a second, a key frame comes at least every 2 s.
    const std::string out = cache_path(name);
    // One length string serves both the picture and the tone, so the two streams cover the same
    // time; -shortest then ends the file with the shorter of them.
    const std::string d = std::to_string(seconds);
    return make_once(out,
                     {"ffmpeg",
                      "-nostdin",
                      "-y",
                      "-loglevel",
                      "error",
                      "-f",
                      "lavfi",
                      "-i",
                      std::string(picture) + "=size=1920x1080:rate=30:duration=" + d,
                      "-f",
                      "lavfi",
                      "-i",
                      "sine=frequency=" + std::to_string(tone) + ":sample_rate=48000:duration=" + d,
                      "-c:v",
                      "libx264",
                      "-preset",
                      "veryfast",
                      "-g",
                      "60",
                      "-pix_fmt",
                      "yuv420p",
                      "-c:a",
                      "aac",
                      "-shortest",
                      out});
}

// Gives one member of the "assets" object, key included, with no comma before or after; the caller
// puts those in. The text goes in unescaped, so an id or path must hold no quote or backslash.
std::string asset(const char* id, const std::string& src, double duration) {
    return std::string("\"") + id + "\": {\"id\": \"" + id +
           "\", \"kind\": \"video\", \"name\": \"" + id +
           ".mp4\", \"duration\": " + std::to_string(duration) +
           ", \"width\": 1920, \"height\": 1080, \"hasAudio\": true, \"src\": \"" + src + "\"}";
}

// Gives one member of the "clips" object. What is passed as extra lands after the crop object and
// before the closing brace, so it must be empty or start with a comma, as the transitionIn text
// does. sourceIn is 0 for both clips, so each plays from the start of its file.
std::string clip(const char* id, const char* asset_id, double start, double duration,
                 const char* extra) {
    return std::string("\"") + id + "\": {\"type\": \"media\", \"id\": \"" + id +
           "\", \"trackId\": \"v1\", \"start\": " + std::to_string(start) +
           ", \"duration\": " + std::to_string(duration) + ", \"assetId\": \"" + asset_id +
           "\", \"sourceIn\": 0.0, \"speed\": 1.0, \"volume\": 1.0, \"fadeIn\": 0.0, "
           "\"fadeOut\": 0.0, \"audioMuted\": false, \"transform\": {\"x\": 0.5, \"y\": 0.5, "
           "\"scale\": 1, \"rotation\": 0.0, \"opacity\": 1.0}, \"crop\": {\"top\": 0.0, "
           "\"right\": 0.0, \"bottom\": 0.0, \"left\": 0.0}" +
           extra + "}";
}

// A 0–6 s, then B 6–12 s sliding in over its first second.
std::string project_json(const std::string& a, const std::string& b) {
    // B's asset is 7 s long but its clip takes only 6 s, so the timeline ends at 6 + 6 = 12 s.
    // Asset "a" and clip "a" can share an id because they are keys of different objects.
    return "{\"schemaVersion\": 1, \"id\": \"bench\", \"name\": \"bench\", \"createdAt\": "
           "\"2026-01-01T00:00:00.000Z\", \"updatedAt\": \"2026-01-01T00:00:00.000Z\", "
           "\"settings\": {\"aspect\": \"16:9\", \"fps\": 30, \"background\": \"#000000\", "
           "\"magnetic\": true}, \"assets\": {" +
           asset("a", a, 6.0) + ", " + asset("b", b, 7.0) +
           "}, \"tracks\": [{\"id\": \"v1\", \"kind\": \"video\", \"name\": \"Video 1\", "
           "\"muted\": false, \"solo\": false, \"locked\": false, \"hidden\": false}], "
           "\"clips\": {" +
           clip("a", "a", 0.0, 6.0, "") + ", " +
           clip("b", "b", 6.0, 6.0,
                ", \"transitionIn\": {\"kind\": \"slide\", \"duration\": 1.0}") +
           "}, \"markers\": [], \"transcripts\": {}, \"coverTime\": 0.0}";
}

}  // namespace

int main(int argc, char** argv) {
    // Without an argument there are 3 rounds. Text that is no number reads as 0 and is raised to
    // 1, so the medians have at least one sample to work on.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    // The link leads to the running binary, so export_project is looked for beside it whatever the
    // working directory is.
    const fs::path self = fs::canonical("/proc/self/exe");
    const std::string ours = (self.parent_path() / "export_project").string();
    // The second file is a second longer: xfade overlaps the two, so both outputs last 12 s.
    const std::string a = source("slide-a-6s.mp4", "testsrc2", 6, 440);
    const std::string b = source("slide-b-7s.mp4", "smptehdbars", 7, 660);
    tavelin::test::TempDir dir;
    const std::string project = (dir / "slide.json").string();
    // The stream is a temporary that ends with this statement, which flushes and closes the file
    // before a child process reads it.
    std::ofstream(project) << project_json(a, b);
    // Set before the first timed run, so the child processes inherit it; the last argument
    // replaces a value that is already there.
    setenv("BREVEL_GPU", "0", 1);

    // One contender: its command and its samples. wall and cpu grow together, so the same index in
    // both is the same round; the printing loop below relies on that.
    struct Peer {
        std::string name;
        std::string out;
        std::vector<std::string> argv;
        std::vector<double> wall, cpu;
    };
    Peer us{"ours, slide 1 s", (dir / "ours.mp4").string(), {}, {}, {}};
    us.argv = {ours, project, us.out};
    Peer peer{"ffmpeg, xfade slideleft 1 s", (dir / "ffmpeg.mp4").string(), {}, {}, {}};
    // The slide starts at 5 s and lasts 1 s, so it ends just as the 6 s first file does: 6 + 7 - 1
    // = 12 s out. The sound overlaps by the same second, which keeps both streams equally long.
    peer.argv = {"nice",
                 "-n",
                 "10",
                 "ffmpeg",
                 "-nostdin",
                 "-y",
                 "-loglevel",
                 "error",
                 "-i",
                 a,
                 "-i",
                 b,
                 "-filter_complex",
                 "[0:v][1:v]xfade=transition=slideleft:duration=1:offset=5[v];"
                 "[0:a][1:a]acrossfade=d=1[a]",
                 "-map",
                 "[v]",
                 "-map",
                 "[a]"};
    // The list so far has inputs, filter and maps but no output file. ffmpeg applies output
    // options to the file named after them, so this call must follow the maps.
    peer_encoding(peer.argv, peer.out);
    // Each round runs both commands, ours first, so a slow change in the machine's load falls on
    // both sides rather than on one.
    for (int r = 0; r < rounds; ++r)
        for (Peer* p : {&us, &peer}) {
            // Clears the last round's result so that both sides write a new file; in the first
            // round there is nothing to remove, which is no error.
            fs::remove(p->out);
            const Timing t = timed(p->argv);
            p->wall.push_back(t.wall);
            p->cpu.push_back(t.cpu);
        }
    std::printf("two 1080p30 clips, a 1 s slide between them, 12 s out, medians of %d\n", rounds);
    for (const Peer* p : {&us, &peer}) {
        std::printf("%-30s wall %6.2f s  cpu %6.2f s  rounds:", p->name.c_str(), median(p->wall),
                    median(p->cpu));
        // The raw wall/cpu pairs follow in the order they ran, so an outlier that the median hides
        // can still be seen.
        for (std::size_t i = 0; i < p->wall.size(); ++i)
            std::printf(" %.1f/%.1f", p->wall[i], p->cpu[i]);
        std::printf("\n");
    }
    // A ratio of the two medians, not a median of each round's ratio: 9 s against 10 s prints
    // 0.90, and below 1 ours is the quicker.
    std::printf("ours / ffmpeg xfade = %.2f wall, %.2f cpu (target <= 1.0)\n",
                median(us.wall) / median(peer.wall), median(us.cpu) / median(peer.cpu));
    // The target is only printed: a ratio above it does not change the exit code.
    return 0;
}
