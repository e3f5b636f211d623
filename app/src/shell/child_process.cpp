/*
 * Starts a program with its three standard streams on pipes, and owns both the process and this
 * side's pipe ends. A caller spawns, writes input, closes it so that the child sees its end, reads
 * the output until 0, then waits. The value -1 marks a closed pipe or a child already waited for,
 * which makes repeated closes and waits harmless. An object destroyed before the wait kills its
 * child.
 */
#include "shell/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

// Passed to the child, which so gets this process's environment.
extern char** environ;

namespace tavelin::app {

namespace {

// Takes the descriptor by reference to mark it closed: a second close could otherwise hit an
// unrelated file that was given the same number.
void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

ChildProcess::ChildProcess(ChildProcess&& o) noexcept
    : pid_(std::exchange(o.pid_, -1)),
      in_(std::exchange(o.in_, -1)),
      out_(std::exchange(o.out_, -1)),
      err_(std::exchange(o.err_, -1)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& o) noexcept {
    // Assigning an object to itself must do nothing, as the steps below would kill the child it
    // holds.
    if (this != &o) {
        this->~ChildProcess();
        pid_ = std::exchange(o.pid_, -1);
        in_ = std::exchange(o.in_, -1);
        out_ = std::exchange(o.out_, -1);
        err_ = std::exchange(o.err_, -1);
    }
    return *this;
}

// Waiting after the kill collects the exit status, so no zombie process stays behind. The
// destructor blocks until the child is gone.
ChildProcess::~ChildProcess() {
    close_pipes();
    if (pid_ > 0) {
        kill();
        wait();
    }
}

core::Result<ChildProcess> ChildProcess::spawn(const std::filesystem::path& program,
                                               const std::vector<std::string>& args) {
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    auto close_all = [&] {
        for (int* p : {in, out, err}) {
            close_fd(p[0]);
            close_fd(p[1]);
        }
    };
    // Close-on-exec keeps these ends out of other programs started meanwhile, where a spare write
    // end would hold back the end of the stream. The copies made by dup2 below don't carry the
    // flag.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 ||
        ::pipe2(err, O_CLOEXEC) != 0) {
        // Read before the closes, which may change errno.
        const std::string why = std::strerror(errno);
        close_all();
        return core::fail(why);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    // The child starts with the default signal handling, whatever this process ignores.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attr, &all);
    // A blocked signal stays blocked across exec, so the child is given an empty mask.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    const std::string path = program.string();
    // The pointers refer to `path` and `args`, which both outlive the spawn call. The list must
    // end with a null.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (rc != 0) {
        close_all();
        return core::fail(std::strerror(rc));
    }
    // The child's ends are closed here: while this process held the write end of the output,
    // reading it would never reach the end.
    close_fd(in[0]);
    close_fd(out[1]);
    close_fd(err[1]);
    ChildProcess child;
    child.pid_ = pid;
    child.in_ = std::exchange(in[1], -1);
    child.out_ = std::exchange(out[0], -1);
    child.err_ = std::exchange(err[0], -1);
    return child;
}

// Blocks while the pipe is full. False may come after part of the data was already written.
bool ChildProcess::write_stdin(std::string_view data) {
    if (in_ < 0) return false;
    while (!data.empty()) {
        // MSG_NOSIGNAL is for sockets; a pipe whose reader is gone would raise SIGPIPE, so
        // the signal is held back for this write.
        sigset_t pipe_only, old;
        sigemptyset(&pipe_only);
        sigaddset(&pipe_only, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_only, &old);
        const ssize_t n = ::write(in_, data.data(), data.size());
        const int error = errno;
        if (n < 0 && error == EPIPE) {
            const timespec zero{0, 0};
            // Takes the pending SIGPIPE away without waiting; otherwise it would strike as soon as
            // the old mask is back.
            sigtimedwait(&pipe_only, nullptr, &zero);
        }
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
        if (n < 0) {
            if (error == EINTR) continue;
            return false;
        }
        // A write may take only a part: if 65536 of 100000 bytes go through, the next round sends
        // the other 34464.
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void ChildProcess::close_stdin() {
    close_fd(in_);
}
void ChildProcess::close_stdout() {
    close_fd(out_);
}
void ChildProcess::close_stderr() {
    close_fd(err_);
}

void ChildProcess::close_pipes() {
    close_fd(in_);
    close_fd(out_);
    close_fd(err_);
}

// Returns 0 at the end of the output or once it was closed here, and a negative number on an
// error.
ssize_t ChildProcess::read_stdout(char* buffer, std::size_t size) {
    if (out_ < 0) return 0;
    for (;;) {
        const ssize_t n = ::read(out_, buffer, size);
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

void ChildProcess::kill() {
    // The test matters: kill with 0 or -1 would signal a whole group of processes instead of one.
    if (pid_ > 0) ::kill(pid_, SIGKILL);
}

// Gives the raw status from waitpid, to be read with WIFEXITED and its like, and gives it once:
// later calls return nothing.
std::optional<int> ChildProcess::wait() {
    if (pid_ <= 0) return std::nullopt;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid_, &status, 0);
    } while (r < 0 && errno == EINTR);
    // Once collected, the number may be given to another process, so it is forgotten even when
    // waitpid failed.
    pid_ = -1;
    if (r < 0) return std::nullopt;
    return status;
}

}  // namespace tavelin::app
