/*
 * Records what the computer plays by running parec as a child process and reading its raw stereo
 * float samples from a pipe. A detached thread turns the reads into blocks for the SoundSink,
 * which writes them on its own thread. Ending goes along the same chain: killing the child closes
 * the pipe, the reader then drops its sender, and only then can closing the sink finish.
 */
#include "tavelin/media/capture/computer_sound.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "tavelin/core/thread.h"

extern char** environ;

namespace tavelin::media {

namespace {

// Samples run to 1.0 at full scale, so this is about -54 dB; a block peaking at 0.001 doesn't
// count as heard.
constexpr float kHeardLevel = 0.002f;

void read_computer_sound(int fd, core::Sender<SoundBlock> tx,
                         std::shared_ptr<SystemSoundRecorder::State> state) {
    std::vector<unsigned char> bytes(8192);
    for (;;) {
        const ssize_t n = ::read(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        state->first_sound.mark(SoundClock::now());
        // Four bytes to a sample: a full read of 8192 bytes is 2048 floats, or 1024 stereo frames.
        const std::size_t count = static_cast<std::size_t>(n) / 4;
        SoundBlock block(count);
        std::memcpy(block.data(), bytes.data(), count * 4);  // little-endian float32, as here
        bool heard = false;
        for (float s : block) heard = heard || std::fabs(s) > kHeardLevel;
        if (heard) state->heard.store(true, std::memory_order_relaxed);
        tx.send(std::move(block));
    }
    ::close(fd);
}

}  // namespace

core::Result<std::unique_ptr<SystemSoundRecorder>> record_computer_sound(
    const std::filesystem::path& path) {
    std::unique_ptr<SystemSoundRecorder> r(new SystemSoundRecorder());
    auto sink = SoundSink::open(path, 48000, 2);
    if (!sink) return std::unexpected(sink.error());
    r->sink_ = std::move(*sink);
    // The sink may have picked a numbered name, so its path is kept rather than the one asked for.
    r->path_ = r->sink_->path();
    r->state_ = std::make_shared<SystemSoundRecorder::State>();

    int pipe_fds[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy made on its standard output
    // doesn't inherit the flag and stays open.
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return core::fail("parec gave no sound");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"parec",
                          "--device=@DEFAULT_MONITOR@",
                          "--format=float32le",
                          "--rate=48000",
                          "--channels=2",
                          "--raw",
                          nullptr};
    pid_t pid = -1;
    const int rc =
        posix_spawnp(&pid, "parec", &actions, nullptr, const_cast<char* const*>(argv), environ);
    // The parent's write end is closed next, whether or not the spawn worked: while it stayed
    // open, the reader would never see the end of the stream.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    if (rc != 0) {
        ::close(pipe_fds[0]);
        return core::fail(
            "The computer's sound can't be recorded here: it needs PulseAudio or PipeWire (the "
            "parec program).");
    }
    // Stored before the thread starts, so that if that fails, the recorder's destructor still
    // kills and reaps the child.
    r->child_ = pid;
    auto thread = core::start_thread(
        "system-sound", [fd = pipe_fds[0], tx = r->sink_->sender(), state = r->state_]() mutable {
            read_computer_sound(fd, std::move(tx), std::move(state));
        });
    if (!thread) {
        ::close(pipe_fds[0]);
        return std::unexpected(thread.error());
    }
    // Nobody joins the reader; it owns the pipe's read end and shares the state, so it may outlast
    // the recorder.
    thread->detach();
    return r;
}

void SystemSoundRecorder::stop_child() {
    // Besides making a second call do nothing, this keeps 0 and -1 from kill, which would signal a
    // whole group or every process it may.
    if (child_ <= 0) return;
    ::kill(child_, SIGKILL);
    while (::waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
}

SystemSoundRecorder::~SystemSoundRecorder() {
    // The child goes first, because closing the sink waits until the reader has dropped its
    // sender.
    stop_child();
    if (sink_) sink_->close();
}

}  // namespace tavelin::media
