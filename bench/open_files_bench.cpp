// Start-up with files to open, timed as a command: the real editor started with BREVEL_OPEN
// naming 20 small lavfi clips, from the start of the process until its automation port
// reports 20 clips on the main track, against ffprobe -show_format -show_streams of the same
// 20 files one after another, in the same run. Prints both and the ratio (below 1: ours is
// faster). TAVELIN_BIN names the folder of the built program (default: ../bin beside this one).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tavelin_test/loopback.h"
#include "tavelin_test/loopback_http.h"
#include "tavelin_test/support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kClips = 20;

double seconds_since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// RUSAGE_CHILDREN covers only children that have ended and been waited for, and it adds up over
// the life of this process. Callers therefore take a difference of two readings, the second one
// after the waitpid.
double children_cpu() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A loopback port nothing listens on, for the editor's automation port.
std::uint16_t free_port() { return std::uint16_t(tavelin::test::refused_loopback_port()); }

// The number of ids in the state reply's "mainClips" list; -1 without an answer.
int main_clips(std::uint16_t port) {
    // A refused connection is normal while the editor is still starting; -1 tells the caller to
    // ask again.
    const int fd = tavelin::test::connect_loopback(port, 5);
    if (fd < 0) return -1;
    ::send(fd, "state\n", 6, MSG_NOSIGNAL);
    const std::string line = tavelin::test::read_lines(fd, 1);
    ::close(fd);
    const auto at = line.find("\"mainClips\":[");
    if (at == std::string::npos) return -1;
    const auto end = line.find(']', at);
    int quotes = 0;
    // 13 is the length of "mainClips":[ with its quotes, so counting starts just inside the list.
    // Each id brings two quotes: ["a","b"] has four and gives 2, an empty list gives 0. An id
    // holding a quote or a closing bracket would upset the count.
    for (auto i = at + 13; i < end; ++i) quotes += line[i] == '"';
    return quotes / 2;
}

// Starts a program without waiting for it and returns its pid, or -1 if it could not be started.
// The caller has to reap it with waitpid, or its CPU time never shows up in children_cpu.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& extra_env) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    // The pointers are taken only once env is complete, because a growing vector moves its
    // strings. Both arrays must end in a null pointer.
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The child's stdout and stderr are discarded, so this program's own messages are the only
    // sign of a failed command.
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    // A bare name such as ffmpeg is looked up in PATH; the editor is given with its folder.
    if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// Waits for the command and returns its exit code. A failed start, a failed wait and death by a
// signal all give -1, so only 0 means success.
int run(const std::vector<std::string>& args) {
    const pid_t pid = spawn(args, {});
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path program_folder() {
    if (const char* bin = std::getenv("TAVELIN_BIN")) return bin;
    // Up from the executable to its folder, then to the folder above: /b/bench/open_files_bench
    // leads to /b/bin.
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin";
}

}  // namespace

int main() {
    tavelin::test::TempDir dir;
    std::vector<fs::path> clips;
    std::string list;
    // The clips are made before either clock starts, and both sides get the same 20 files.
    for (int i = 0; i < kClips; ++i) {
        const fs::path p = dir.path() / ("clip" + std::to_string(i) + ".mp4");
        if (run({"ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                 "testsrc=size=320x240:rate=30:duration=2", "-f", "lavfi", "-i",
                 "sine=frequency=440:duration=2", "-pix_fmt", "yuv420p", "-shortest",
                 p.string()}) != 0) {
            std::fprintf(stderr, "ffmpeg could not make %s\n", p.c_str());
            return 1;
        }
        clips.push_back(p);
        list += (list.empty() ? "" : ",") + p.string();
    }

    // Chosen before the start because the editor's environment and the polling below must name the
    // same port.
    const std::uint16_t port = free_port();
    const fs::path home = dir.path() / "home";
    fs::create_directories(home);
    double cpu0 = children_cpu();
    // Taken before the spawn, so loading the program counts as start-up.
    const auto t0 = Clock::now();
    const pid_t editor = spawn({(program_folder() / "tavelin").string()},
                               {"QT_QPA_PLATFORM=offscreen", "HOME=" + home.string(),
                                "XDG_DATA_HOME=" + (home / "share").string(),
                                "XDG_CONFIG_HOME=" + (home / "config").string(),
                                "BREVEL_DATA_DIR=" + (home / "data").string(),
                                "BREVEL_CACHE_DIR=" + (home / "cache").string(),
                                "BREVEL_NO_WELCOME=1", "BREVEL_NO_UPDATE_CHECK=1",
                                "BREVEL_QA_PORT=" + std::to_string(port), "BREVEL_OPEN=" + list});
    if (editor < 0) {
        std::fprintf(stderr, "could not start %s\n", (program_folder() / "tavelin").c_str());
        return 1;
    }
    int seen = -1;
    // Ends at exactly 20 clips or after about 120 s. Between polls it sleeps 5 ms, so the measured
    // time can run late by about that much plus one query; there is no sleep once the count is
    // reached.
    while (seen != kClips && seconds_since(t0) < 120) {
        seen = main_clips(port);
        if (seen != kClips) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Read before SIGTERM, so shutdown is not part of the wall time. The CPU time can only be read
    // after the waitpid and does include it.
    const double ours = seconds_since(t0);
    ::kill(editor, SIGTERM);
    int status = 0;
    waitpid(editor, &status, 0);
    const double ours_cpu = children_cpu() - cpu0;
    // Checked after the editor has been reaped, so a timeout does not leave it running.
    if (seen != kClips) {
        std::fprintf(stderr, "the editor showed %d clips, not %d\n", seen, kClips);
        return 1;
    }

    // Read again so that the CPU time of the editor and of making the clips stays out of ffprobe's
    // share.
    cpu0 = children_cpu();
    const auto t1 = Clock::now();
    for (const auto& p : clips)
        if (run({"ffprobe", "-v", "error", "-show_format", "-show_streams", p.string()}) != 0) {
            std::fprintf(stderr, "ffprobe failed on %s\n", p.c_str());
            return 1;
        }
    const double peer = seconds_since(t1);
    const double peer_cpu = children_cpu() - cpu0;

    std::printf("start-up to %d clips in the project: %.3f s (CPU %.3f s, shutdown included)\n",
                kClips, ours, ours_cpu);
    std::printf("ffprobe of the %d files one after another: %.3f s (CPU %.3f s)\n", kClips, peer,
                peer_cpu);
    // For example 0.5 s against 1.0 s prints 0.50.
    std::printf("open / ffprobe = %.2f (below 1: ours is faster; target <= 1)\n", ours / peer);
    return 0;
}
