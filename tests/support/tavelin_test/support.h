#pragma once
// Small helpers shared by the test executables: a private temporary folder and running a
// fixture-making command (ffmpeg, sox, espeak-ng) without a shell.
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tavelin::test {

// Sets (or, with null, removes) one environment variable for a scope and puts back what was
// there before.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

inline void write_file(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// The whole file, or an empty text when it can't be read.
inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/tavelin-test-XXXXXX";
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Runs argv[0] found on PATH with its output silenced; returns the exit code (-1 when it
// could not start or was killed). Spawned, not forked: a fork of a large threaded test or
// benchmark copies its page tables into the child's time and write-protects every page it
// has, which it then faults back one by one.
inline int run_quiet(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct RunResult {
    int code = -1;  // exit code; -1 when it could not start or was killed
    std::string out;
    std::string err;
};

// A child may exit without reading all it was given; writing to its pipe then must fail with
// EPIPE instead of killing the test executable. Called by every helper that feeds a child.
inline void ignore_broken_pipes() {
    static const bool done = [] {
        std::signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)done;
}

// Writes all of `data` to a child's pipe; false when the child stopped reading (EPIPE) or the
// write failed otherwise. Needs ignore_broken_pipes().
inline bool write_to_child(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Starts argv[0] (a path or a name on PATH) in a forked child: the child must not inherit the
// ignored SIGPIPE, or a program that relies on it would behave differently under the tests.
[[noreturn]] inline void exec_child(const std::vector<std::string>& argv) {
    std::signal(SIGPIPE, SIG_DFL);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// Runs argv (argv[0] a path or a name on PATH), feeding `input` to its standard input and
// collecting both output streams. A child that exits before reading all of `input` is not an
// error here: its exit code and output say what happened.
inline RunResult run_capture(const std::vector<std::string>& argv, const std::string& input = {}) {
    ignore_broken_pipes();
    RunResult result;
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe(in_pipe) || pipe(out_pipe) || pipe(err_pipe)) return result;
    pid_t pid = fork();
    if (pid < 0) return result;
    if (pid == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
            close(fd);
        exec_child(argv);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    // Write the input from a helper thread so a child that answers early can't deadlock us.
    std::thread writer([fd = in_pipe[1], &input] {
        (void)write_to_child(fd, input);
        close(fd);
    });
    std::thread err_reader([fd = err_pipe[0], &result] {
        char buf[4096];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0) result.err.append(buf, static_cast<size_t>(n));
        close(fd);
    });
    char buf[4096];
    ssize_t n;
    while ((n = read(out_pipe[0], buf, sizeof buf)) > 0)
        result.out.append(buf, static_cast<size_t>(n));
    close(out_pipe[0]);
    writer.join();
    err_reader.join();
    int status = 0;
    if (waitpid(pid, &status, 0) >= 0 && WIFEXITED(status)) result.code = WEXITSTATUS(status);
    return result;
}

// Runs body in a child process whose address space may grow by at most `room` bytes past what
// it holds when it starts; the child's exit code: 0 when body returned true, 1 when it returned
// false, 2 when it threw (a failed allocation among others), -1 when it died.
template <class Body>
int run_in_limited_child(std::size_t room, Body body) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // One malloc arena: each thread's own arena reserves 64 MiB of address space.
        mallopt(M_ARENA_MAX, 1);
        std::size_t held = 0;
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmSize:", 0) == 0) held = std::stoull(line.substr(7)) * 1024;
        struct rlimit limit {};
        limit.rlim_cur = limit.rlim_max = held + room;
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
        try {
            _exit(body() ? 0 : 1);
        } catch (...) {
            _exit(2);
        }
    }
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tavelin::test
